// The placement-rules page: the texts and entries of a rule's choosers, the
// order and delete requests, and the page as a person edits three rules.
#include "vorlinth_desktop/settings/placement_rules_section.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace_settings_page.hpp"

namespace vorlinth_desktop {
namespace placement_rules_section_test {

using testing::WorkspacePage;
using ui_toolkit::AccessRole;
using workspace_records::PlacementRule;
using workspace_records::WorkspaceEvent;

// Exercises placement rules at two levels: first the functions that produce chooser texts and
// entries and apply move or delete requests, then the settings page that uses them. Rules refer to
// hosts, groups and windows by id, so the texts depend on looking those ids up in the lists passed
// in. The page test clicks widgets and then reads the layout's rule list, which shows each edit at
// once.
constexpr std::uint8_t kRulesPage = 3;

vorlinth_domain::Host host_named(std::string name) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = std::move(name);
    return host;
}

vorlinth_domain::Group group_named(std::string name) {
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.name = std::move(name);
    return group;
}

TEST(PlacementRuleChoosers, ClosedTextsFollowTheRuleAndTheVault) {
    const std::vector<vorlinth_domain::Host> hosts{host_named("web-1"), host_named("db-1")};
    const std::vector<vorlinth_domain::Group> groups{group_named("운영")};
    // No host in the list carries this id, which is how a rule looks after its host was deleted.
    const Uuid gone = Uuid::new_v4();
    struct Case {
        const char* name;
        std::optional<Uuid> host;
        std::optional<Uuid> group;
        std::string target;
    };
    // The host is looked up first, then the group, and the prompt remains when neither is found. A
    // deleted host therefore does not hide a group that still exists.
    for (const Case& c : {
             Case{"host", hosts[1].id, std::nullopt, "db-1"},
             Case{"host over group", hosts[0].id, groups[0].id, "web-1"},
             Case{"deleted host, its group", gone, groups[0].id, "운영"},
             Case{"deleted host alone", gone, std::nullopt, "대상을 선택하세요"},
             Case{"no target", std::nullopt, std::nullopt, "대상을 선택하세요"},
         }) {
        SCOPED_TRACE(c.name);
        PlacementRule rule;
        rule.host = c.host;
        rule.group = c.group;
        EXPECT_EQ(rule_target_text(rule, groups, hosts), c.target);
    }

    PlacementRule rule;
    EXPECT_EQ(rule_window_text(rule), "작업 공간 · 1") << "the main window";
    // A fixed id makes the text predictable: a window other than the main one is shown by the
    // first eight digits of its id.
    rule.window = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(rule_window_text(rule), "작업 공간 · 0a1b2c3d");
    // Slots are stored from 0 and shown from 1, so 8 reads as area 9.
    rule.slot = 8;
    EXPECT_EQ(rule_slot_text(rule), "영역 9");

    // The entries: hosts, then groups, the rule's own checked; windows and
    // areas counted from 1.
    rule.group = groups[0].id;
    // Two hosts come first, so the only group lands at index 2. The rule has no host here, which
    // leaves the group as its checked target.
    const auto targets = rule_target_choices(rule, groups, hosts);
    ASSERT_EQ(targets.size(), 3U);
    EXPECT_EQ(targets[0].label, "web-1");
    EXPECT_EQ(targets[2].label, "그룹 · 운영");
    EXPECT_TRUE(targets[2].chosen);
    EXPECT_FALSE(targets[0].chosen);
    const std::vector<WorkspaceWindowEntry> windows{{.monitor = {}, .workspace = Uuid{}, .active = true},
                                                    {.monitor = {}, .workspace = rule.window, .active = true}};
    // Numbers in the open list come from the window's position, not its id: the window that the
    // closed text calls 0a1b2c3d is number 2 here.
    const auto window_list = rule_window_choices(rule, windows);
    ASSERT_EQ(window_list.size(), 2U);
    EXPECT_EQ(window_list[0].label, "작업 공간 1");
    EXPECT_EQ(window_list[1].label, "작업 공간 2");
    EXPECT_EQ(window_list[1].value, rule.window);
    EXPECT_EQ(rule_slot_choices(rule).back().label, "영역 9");
    EXPECT_EQ(rule_event_choices(rule)[1].label, "수집 시작·재개");
}

TEST(PlacementRuleChoosers, AHostChosenClearsTheGroupAndTheReverse) {
    PlacementRule rule;
    const Uuid host = Uuid::new_v4();
    const Uuid group = Uuid::new_v4();
    rule.host = host;
    // Setting the group has to drop the host, because a host that is still found wins in the
    // target text and would hide the new choice.
    choose_rule_target(rule, {.group = true, .id = group});
    EXPECT_EQ(rule.group, group);
    EXPECT_FALSE(rule.host);
    choose_rule_target(rule, {.group = false, .id = host});
    EXPECT_EQ(rule.host, host);
    EXPECT_FALSE(rule.group);
}

TEST(PlacementRuleRequests, MovesSwapInsideTheListAndDeletesKeepTheOthersInOrder) {
    // Ids are random, so the slot serves as a readable tag for following each rule through a
    // reorder.
    const auto rules_of = [](std::vector<std::uint64_t> slots) {
        std::vector<PlacementRule> rules;
        for (const auto slot : slots) {
            PlacementRule rule;
            rule.id = Uuid::new_v4();
            rule.slot = slot;
            rules.push_back(rule);
        }
        return rules;
    };
    const auto slots_of = [](const std::vector<PlacementRule>& rules) {
        std::vector<std::uint64_t> out;
        for (const auto& rule : rules)
            out.push_back(rule.slot);
        return out;
    };
    const auto moved = [](std::size_t from, std::size_t to, std::optional<std::size_t> remove = std::nullopt) {
        RuleRequests r;
        r.move = std::pair{from, to};
        r.remove = remove;
        return r;
    };
    const auto removed = [](std::size_t index) {
        RuleRequests r;
        r.remove = index;
        return r;
    };
    struct Case {
        const char* name;
        RuleRequests requests;
        std::vector<std::uint64_t> after;
    };
    // Every case starts from 0, 1, 2. A move to index 3 or a delete at index 3 is outside the list
    // and leaves it alone. In the last case the move runs first, giving 1, 0, 2, and the delete at
    // index 0 then removes rule 1, leaving 0, 2; deleting first would have left other rules.
    for (const Case& c : {
             Case{"down", moved(0, 1), {1, 0, 2}},
             Case{"up", moved(2, 1), {0, 2, 1}},
             Case{"down on the last", moved(2, 3), {0, 1, 2}},
             Case{"delete the middle", removed(1), {0, 2}},
             Case{"delete past the end", removed(3), {0, 1, 2}},
             Case{"move, then delete", moved(0, 1, 0), {0, 2}},
         }) {
        SCOPED_TRACE(c.name);
        auto rules = rules_of({0, 1, 2});
        apply_rule_requests(rules, c.requests);
        EXPECT_EQ(slots_of(rules), c.after);
    }
    const Uuid window = Uuid::new_v4();
    const PlacementRule added = new_placement_rule(window);
    // The random id is copied from the result so that the remaining fields can be compared as a
    // whole. A new rule starts disabled and without a target, so it does nothing until someone
    // completes it.
    EXPECT_EQ(added, (PlacementRule{.id = added.id,
                                    .enabled = false,
                                    .event = WorkspaceEvent::Connected,
                                    .host = std::nullopt,
                                    .group = std::nullopt,
                                    .window = window,
                                    .slot = 0}));
    EXPECT_NE(new_placement_rule(window).id, added.id);
}

// The n-th widget (from 0, in drawing order) with the role and label.
const ui_toolkit::AccessNode* nth(WorkspacePage& p, AccessRole role, std::string_view label, int n) {
    // Fresh frames bring the accessibility list up to date with the last edit. The returned
    // pointer reaches into that output, so callers use it at once instead of keeping it.
    p.window.frames(2);
    // The countdown runs only when role and label both match, so n skips earlier matches and not
    // other widgets.
    for (const auto& a : p.window.app->last_output(p.window.window)->access)
        if (a.role == role && a.label == label && n-- == 0) return &a;
    return nullptr;
}

TEST(PlacementRulesSection, AddsEditsMovesAndDeletesRulesOnThePage) {
    // The whole sequence runs once per theme, each time on a new page with an empty rule list.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        WorkspacePage p(kRulesPage, dark, {900, 1150});
        p.app->vault_view.hosts = {host_named("web-1"), host_named("db-1")};
        p.app->vault_view.groups = {group_named("운영")};
        // This refers to the layout's own list, so every check below sees what the clicks stored.
        auto& rules = p.layout().rules;
        EXPECT_TRUE(p.shows("빈 영역에만 배치하며 초점을 이동하거나 연결하지 않습니다."));
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(p.click(AccessRole::Button, "규칙 추가"));
        ASSERT_EQ(rules.size(), 3U);
        for (const PlacementRule& rule : rules) {
            EXPECT_FALSE(rule.enabled);
            EXPECT_EQ(rule.event, WorkspaceEvent::Connected);
            // The nil id stands for the main window, which the closed chooser shows as workspace
            // 1.
            EXPECT_TRUE(rule.window.is_nil()) << "added in the main window";
            EXPECT_EQ(rule.slot, 0U);
            EXPECT_FALSE(rule.host || rule.group);
        }
        // Each header sits above its own choosers, in the rules' order.
        const auto top = [&](AccessRole role, std::string_view label, int n) {
            const auto* node = nth(p, role, label, n);
            // A missing widget gives -1, above any real position, so a chooser that was not drawn
            // fails the order checks below.
            return node ? node->rect.min.y : -1.0F;
        };
        EXPECT_LT(top(AccessRole::Button, "규칙 추가", 0), top(AccessRole::CheckBox, "규칙 1", 0));
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            const float header = top(AccessRole::CheckBox, "규칙 " + std::to_string(n + 1), 0);
            // The new rules are identical, so their choosers share the same labels and only the
            // drawing order tells them apart; index n belongs to rule n.
            const float event = top(AccessRole::ComboBox, "SSH 연결 완료", n);
            EXPECT_LT(header, event);
            EXPECT_LT(event - header, 60) << "the header is the row right above";
            EXPECT_LT(top(AccessRole::ComboBox, "SSH 연결 완료", n), top(AccessRole::ComboBox, "영역 1", n));
        }
        EXPECT_EQ(p.count(AccessRole::ComboBox, "대상을 선택하세요"), 3);
        EXPECT_EQ(p.count(AccessRole::ComboBox, "작업 공간 · 1"), 3);

        ASSERT_TRUE(p.click(AccessRole::CheckBox, "규칙 2"));
        EXPECT_TRUE(rules[1].enabled);
        EXPECT_FALSE(rules[0].enabled);

        // The first rule's target: a group, chosen from the open list.
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::ComboBox, "대상을 선택하세요", 0)));
        // Hosts are listed under their bare names, while groups carry a prefix in the open list.
        EXPECT_NE(p.node(AccessRole::ListItem, "web-1"), nullptr);
        p.shoot(dark ? "placement-rules-chooser-dark" : "placement-rules-chooser-light");
        ASSERT_TRUE(p.click(AccessRole::ListItem, "그룹 · 운영"));
        EXPECT_EQ(rules[0].group, p.app->vault_view.groups[0].id);
        // Once closed, the chooser shows the group's name without the prefix.
        EXPECT_TRUE(p.shows("운영"));

        // All three rules still show area 1, so index 2 is the third rule's chooser. Changing a
        // label earlier in the list would shift these indexes.
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::ComboBox, "영역 1", 2)));
        ASSERT_TRUE(p.click(AccessRole::ListItem, "영역 9"));
        EXPECT_EQ(rules[2].slot, 8U);
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::ComboBox, "SSH 연결 완료", 2)));
        ASSERT_TRUE(p.click(AccessRole::ListItem, "수집 시작·재개"));
        EXPECT_EQ(rules[2].event, WorkspaceEvent::Collection);

        // The ids are saved before any move, because header numbers follow position and cannot
        // identify a rule after a reorder.
        const std::vector<Uuid> ids{rules[0].id, rules[1].id, rules[2].id};
        // The first rule has nothing above it and the last nothing below, so these two presses
        // must leave the order as it was.
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::Button, "↑", 0)));
        EXPECT_EQ(rules[0].id, ids[0]) << "up on the first rule";
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::Button, "↓", 2)));
        EXPECT_EQ(rules[2].id, ids[2]) << "down on the last rule";
        // Moving the first rule down swaps it with the second: ids 0, 1, 2 become 1, 0, 2.
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::Button, "↓", 0)));
        EXPECT_EQ((std::vector<Uuid>{rules[0].id, rules[1].id, rules[2].id}),
                  (std::vector<Uuid>{ids[1], ids[0], ids[2]}));
        // The second delete button now belongs to the rule that was first, so ids 1 and 2 remain
        // in that order.
        ASSERT_TRUE(p.window.click_node(nth(p, AccessRole::Button, "삭제", 1)));
        EXPECT_EQ((std::vector<Uuid>{rules[0].id, rules[1].id}), (std::vector<Uuid>{ids[1], ids[2]}));
        EXPECT_FALSE(p.ws().status_message) << "no action here reports anything";
    }
}

}  // namespace placement_rules_section_test
}  // namespace vorlinth_desktop
