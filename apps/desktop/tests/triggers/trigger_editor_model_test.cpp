// The rule editor's decisions without a window: kinds, bounds, checks,
// monitoring coverage, the script approval and the footer's requests.
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/output_pattern.hpp"

namespace vorlinth_desktop {
namespace {

namespace vt = vorlinth_triggers;
using vorlinth_domain::Uuid;

TEST(RuleEditorModel, AnotherKindStartsAfreshAndTheSameKindKeepsItsValues) {
    vt::Trigger rule;
    // 600 is an arbitrary value of the test: if the kind were set anew, the default would replace
    // it and the next check would fail.
    rule.condition = vt::Condition{vt::Condition::Idle{.seconds = 600}};
    rule.sustain_secs = 120;
    choose_condition_kind(rule, vt::ConditionKind::Idle);
    ASSERT_NE(rule.condition.get_if<vt::Condition::Idle>(), nullptr);
    EXPECT_EQ(rule.condition.get_if<vt::Condition::Idle>()->seconds, 600u) << "the current kind keeps its values";
    choose_condition_kind(rule, vt::ConditionKind::Cpu);
    ASSERT_NE(rule.condition.get_if<vt::Condition::Cpu>(), nullptr);
    // A kind chosen anew brings its own starting values, here 90 percent; nothing is taken over
    // from the idle condition.
    EXPECT_EQ(rule.condition.get_if<vt::Condition::Cpu>()->above, 90.0f);
    EXPECT_EQ(rule.sustain_secs, 120u) << "the sustain time is the rule's, not the condition's";
}

TEST(RuleEditorModel, OnTheLocalTerminalMetricAndSshKindsAreRefusedWithTheirReasons) {
    const std::string_view metric = "로컬 터미널은 모니터링 수집 대상이 아니라 이 조건을 쓸 수 없습니다";
    const std::string_view ssh = "SSH 연결에만 있는 조건이라 로컬 터미널에서는 쓸 수 없습니다";
    using K = vt::ConditionKind;
    // Six kinds work on the local terminal, four need collected metrics and four need an SSH
    // connection. No value means the kind is allowed.
    const std::map<K, std::optional<std::string_view>> expected = {
        {K::Connected, std::nullopt},     {K::Disconnected, std::nullopt}, {K::Failed, std::nullopt},
        {K::Output, std::nullopt},        {K::Idle, std::nullopt},         {K::CommandFinished, std::nullopt},
        {K::Cpu, metric},                 {K::Memory, metric},             {K::Disk, metric},
        {K::Network, metric},             {K::HostOs, ssh},                {K::ForwardFailed, ssh},
        {K::TransferDone, ssh},           {K::TransferFailed, ssh},
    };
    // Makes a new kind fail here until it has a row. The map keeps each kind once, so a row
    // written twice would not hide one left out.
    ASSERT_EQ(expected.size(), vt::kConditionKindCount);
    for (const auto& [kind, reason] : expected)
        EXPECT_EQ(local_scope_refusal(kind), reason) << static_cast<int>(kind);
}

TEST(RuleEditorModel, AShownRuleIsHeldToTheEditorsBounds) {
    using C = vt::Condition;
    // The rule before and after: condition, sustain and cooldown as they are set, then the same
    // three as the editor must hold them.
    struct Case {
        const char* what;
        C condition;
        std::uint32_t sustain;
        std::uint32_t cooldown;
        C held;
        std::uint32_t held_sustain;
        std::uint32_t held_cooldown;
    };
    // Each row breaks at most one bound. Sustain is held to 3600 only for the four metric kinds;
    // for idle, where the editor does not show it, 5000 stays, so a value the user cannot see is
    // not changed. The unreadable percent is NaN, which is neither below nor above any bound and
    // needs a check of its own; it becomes the lowest value, 1.
    const Case cases[] = {
        {"idle under its floor", C{C::Idle{.seconds = 5}}, 0, 10, C{C::Idle{.seconds = 10}}, 0, 10},
        {"cooldown over a day", C{C::Output{.pattern = "x"}}, 0, 100'000, C{C::Output{.pattern = "x"}}, 0, 86'400},
        {"sustain on cpu", C{C::Cpu{}}, 5000, 10, C{C::Cpu{}}, 3600, 10},
        {"sustain on memory", C{C::Memory{}}, 5000, 10, C{C::Memory{}}, 3600, 10},
        {"sustain on disk", C{C::Disk{}}, 5000, 10, C{C::Disk{}}, 3600, 10},
        {"sustain on network", C{C::Network{}}, 5000, 10, C{C::Network{}}, 3600, 10},
        {"sustain not shown for idle", C{C::Idle{.seconds = 600}}, 5000, 10, C{C::Idle{.seconds = 600}}, 5000, 10},
        {"command under one second", C{C::CommandFinished{.min_seconds = 0}}, 0, 10,
         C{C::CommandFinished{.min_seconds = 1}}, 0, 10},
        {"percent over 100", C{C::Cpu{.above = 250}}, 0, 10, C{C::Cpu{.above = 100}}, 0, 10},
        {"network under 0.1", C{C::Network{.above_mbps = 0}}, 0, 10, C{C::Network{.above_mbps = 0.1f}}, 0, 10},
        {"unreadable percent", C{C::Disk{.above = std::numeric_limits<float>::quiet_NaN()}}, 0, 10,
         C{C::Disk{.above = 1}}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vt::Trigger rule;
        rule.condition = c.condition;
        rule.sustain_secs = c.sustain;
        rule.cooldown_secs = c.cooldown;
        const bool changed = hold_rule_to_editor_bounds(rule);
        EXPECT_EQ(rule.condition, c.held);
        EXPECT_EQ(rule.sustain_secs, c.held_sustain);
        EXPECT_EQ(rule.cooldown_secs, c.held_cooldown);
        // The return value must say whether anything was changed. The idle row with a sustain of
        // 5000 expects false; the NaN row expects true, because NaN equals nothing.
        EXPECT_EQ(changed, !(c.condition == c.held) || c.sustain != c.held_sustain || c.cooldown != c.held_cooldown);
    }
}

TEST(RuleEditorModel, TextsAreCutOnACharacterBoundary) {
    vt::Trigger rule;
    std::string korean;
    // 1000 characters make 3000 bytes, well over what the text may hold.
    for (int i = 0; i < 1000; ++i)
        korean += "가";  // three bytes each
    rule.actions.send = korean;
    // 10 + 2100 = 2110 bytes of plain ASCII, where a cut can fall after any byte.
    rule.actions.webhook = "https://x/" + std::string(2100, 'w');
    rule.condition = vt::Condition{vt::Condition::Output{.pattern = std::string(501, 'a')}};
    EXPECT_TRUE(hold_rule_to_editor_bounds(rule));
    // The bound counts bytes. 666 characters take 666 * 3 = 1998 bytes and a 667th would end at
    // 2001, so a cut at 2000 would split it; the text ends before that character.
    EXPECT_EQ(rule.actions.send.size(), 1998u);
    EXPECT_EQ(vorlinth_domain::char_count(rule.actions.send), 666u);
    EXPECT_TRUE(vorlinth_domain::is_valid_utf8(rule.actions.send));
    EXPECT_EQ(rule.actions.webhook.size(), 2000u);
    EXPECT_EQ(rule.condition.get_if<vt::Condition::Output>()->pattern, std::string(500, 'a'));
    // A second pass must report no change. A rule that was held and still counted as changed would
    // look edited each time it is shown.
    EXPECT_FALSE(hold_rule_to_editor_bounds(rule)) << "held once, nothing more to do";
}

TEST(RuleEditorModel, TheWebhookAddressCheck) {
    const std::pair<const char*, bool> cases[] = {
        {"ftp://hooks.example/x", true},
        {"HTTPS://hooks.example/x", true},
        {"http:/x", true},
        {"  https://hooks.example/x  ", false},
        {"http://", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& [address, wrong] : cases)
        EXPECT_EQ(webhook_address_is_wrong(address), wrong) << '"' << address << '"';
    // 8 + 2000 = 2008 bytes with a valid start, so the length alone is what makes it wrong.
    EXPECT_TRUE(webhook_address_is_wrong("https://" + std::string(2000, 'x'))) << "longer than the address may be";
}

TEST(RuleEditorModel, APatternThatDoesNotCompileShowsTheEnginesText) {
    const auto error = output_pattern_error({.pattern = "(", .regex = true});
    ASSERT_TRUE(error);
    // The expected text is taken from the engine itself and not written out, so the test does not
    // depend on its wording.
    const auto compiled = vt::compile_output_pattern("(", true, false);
    ASSERT_NE(compiled.error(), nullptr);
    EXPECT_EQ(*error, compiled.error()->message);
    // The same bracket as plain text is no expression, so there is nothing to compile wrongly.
    EXPECT_FALSE(output_pattern_error({.pattern = "(", .regex = false}));
    EXPECT_FALSE(output_pattern_error({.pattern = "  ", .regex = true})) << "a blank pattern shows nothing";
    EXPECT_FALSE(output_pattern_error({.pattern = "fail.*", .regex = true}));
}

// Monitors a test sets host by host.
class FakeTriggerMonitors final : public vt::MonitorSource {
public:
    // A host without an entry gives no snapshot at all, which is not the same as a snapshot that
    // is not collecting.
    std::optional<vt::MonitorSnapshot> read_monitor_snapshot(const Uuid& host) const override {
        const auto found = snapshots.find(host);
        if (found == snapshots.end()) return std::nullopt;
        return found->second;
    }
    void collecting(const Uuid& host, vt::Instant taken_at) { snapshots[host] = snapshot(true, taken_at); }
    // Without a time the snapshot has no latest sample, even when it is collecting: the state
    // between the start and the first sample.
    static vt::MonitorSnapshot snapshot(bool collecting, std::optional<vt::Instant> taken_at) {
        vt::MonitorSnapshot shot;
        shot.collecting = collecting;
        if (taken_at) {
            shot.latest.emplace();
            shot.latest->taken_at = *taken_at;
        }
        return shot;
    }
    std::map<Uuid, vt::MonitorSnapshot> snapshots;
};

// What the coverage is counted from, with a clock that stands still. The tests fill the lists and
// then ask through of, which reads them as they are at that moment.
struct CoverageFixture {
    // Fixed, so the age of a sample is exact to the second; the real clock would move between the
    // setup and the check.
    vt::Instant now = vt::Instant{} + std::chrono::hours(100);
    std::vector<vorlinth_domain::Group> groups;
    std::vector<vorlinth_domain::Host> hosts;
    std::vector<CoverageSession> sessions;
    FakeTriggerMonitors monitors;

    // Returns the id and not a reference, since the next group may move the ones before it.
    Uuid group(std::optional<Uuid> parent = std::nullopt) {
        vorlinth_domain::Group g;
        g.id = Uuid::new_v4();
        g.parent_id = parent;
        groups.push_back(g);
        return g.id;
    }
    // Adds the host together with one session of it; further sessions are added to the list by the
    // test.
    Uuid host(std::optional<Uuid> group_id, bool connected = true) {
        vorlinth_domain::Host h;
        h.id = Uuid::new_v4();
        h.group_id = group_id;
        hosts.push_back(h);
        sessions.push_back({.host_id = h.id, .connected = connected});
        return h.id;
    }
    MonitoringCoverage of(const vt::Scope& scope) {
        return monitoring_coverage(sessions, hosts, groups, monitors, now, scope);
    }
};

TEST(RuleEditorCoverage, OneHostCountsOnceAndSubGroupsCount) {
    CoverageFixture f;
    const Uuid top = f.group();
    const Uuid sub = f.group(top);
    const Uuid web = f.host(top);
    // Coverage counts hosts and not sessions, so this must not raise the targets.
    f.sessions.push_back({.host_id = web, .connected = true});  // a second tab of the same host
    const Uuid db = f.host(sub);
    f.host(std::nullopt, false);                 // not connected
    f.sessions.push_back({.host_id = std::nullopt, .connected = true});  // the local terminal
    f.monitors.collecting(web, f.now);
    // The top group takes in db through its sub group: web and db are 2 targets, and only web has
    // a sample. The host that is not connected and the local terminal count nowhere, not even for
    // the scope of all.
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{top}}), (MonitoringCoverage{.targets = 2, .collecting = 1}));
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{sub}}), (MonitoringCoverage{.targets = 1, .collecting = 0}));
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::All{}}), (MonitoringCoverage{.targets = 2, .collecting = 1}));
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Host{db}}), (MonitoringCoverage{.targets = 1, .collecting = 0}));
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Local{}}), MonitoringCoverage{});
    // A group that does not exist covers nothing, rather than falling back to all hosts.
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{Uuid::new_v4()}}), MonitoringCoverage{});
}

TEST(RuleEditorCoverage, ALoopingChainCountsOnlyForGroupsOnTheLoop) {
    CoverageFixture f;
    const Uuid outside = f.group();
    const Uuid a = f.group();
    const Uuid b = f.group(a);
    // groups[1] is a, as outside was added first. b already has a as its parent, so this closes
    // the loop.
    f.groups[1].parent_id = b;  // a -> b -> a
    f.host(a);
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{a}}).targets, 1u);
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{b}}).targets, 1u);
    // The walk up from the host goes a, b, a and never meets this group, so it has to notice the
    // loop and stop by itself.
    EXPECT_EQ(f.of(vt::Scope{vt::Scope::Group{outside}}).targets, 0u);
}

TEST(RuleEditorCoverage, ASampleOfSixteenSecondsIsNoLongerCollecting) {
    CoverageFixture f;
    const Uuid host = f.host(std::nullopt);
    const vt::Scope all{vt::Scope::All{}};
    struct Case {
        vt::Instant taken;
        bool collecting_status;
        std::uint32_t collecting;
    };
    using std::chrono::seconds;
    // The limit lies between 15 and 16 seconds. A sample from the future has no negative age; it
    // counts as new.
    const Case cases[] = {
        {f.now - seconds(15), true, 1},
        {f.now - seconds(16), true, 0},
        {f.now + seconds(30), true, 1},  // a clock that went back counts as no time
        {f.now, false, 0},               // paused or stopped
    };
    for (const Case& c : cases) {
        f.monitors.snapshots[host] = FakeTriggerMonitors::snapshot(c.collecting_status, c.taken);
        const auto coverage = f.of(all);
        // A target is a connected host, so this stays 1 whether its monitor is fresh, stale or
        // stopped.
        EXPECT_EQ(coverage.targets, 1u);
        EXPECT_EQ(coverage.collecting, c.collecting);
    }
    // The status says collecting, but without a sample there is no age to judge, so the host does
    // not count.
    f.monitors.snapshots[host] = FakeTriggerMonitors::snapshot(true, std::nullopt);
    EXPECT_EQ(f.of(all).collecting, 0u) << "collecting without a sample yet";
}

TEST(RuleEditorModel, TheScriptViewShowsEveryByteAsItWillRun) {
    // Ten cells a row: nothing hides past the right edge, and nothing that
    // draws as nothing (or turns the text around) passes unseen.
    const struct {
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"print(1)\n", {"print(1)"}},
        {"", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a<U+000D>b"}},
        {"x\ty", {"x   y"}},
        {"abcdefghijklmno", {"abcdefghij", "klmno"}},
        {"가나다라마바", {"가나다라마", "바"}},
        {"a\u202Eb", {"a<U+202E>b"}},
        {"ok\u200Bgo", {"ok<U+200B>", "go"}},
        {"\x1b[31m", {"<U+001B>[3", "1m"}},
        {"\xff\xc3(", {"<FF><C3>("}},
    };
    for (const auto& c : cases) EXPECT_EQ(script_view_rows(c.bytes, 10), c.rows) << c.bytes;
    // The label gives the first 16 of the 64 digits and an ellipsis.
    EXPECT_EQ(script_digest_label("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
              "SHA-256 ba7816bf8f01cfea\u2026");
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

    vt::Actions actions;
    set_script_action(actions, true);
    ASSERT_TRUE(actions.script);
    EXPECT_EQ(*actions.script, vt::Script{});
    actions.script->path = "/opt/a.py";
    actions.script->approved_sha256 = digest;
    // Switching on what is already on must not start afresh, or it would throw away the path and
    // the approval.
    set_script_action(actions, true);
    EXPECT_EQ(actions.script->path, "/opt/a.py") << "already on: kept";
    set_script_action(actions, false);
    set_script_action(actions, true);
    // Switching off drops the approval together with the path, so the script has to be approved
    // again.
    EXPECT_EQ(*actions.script, vt::Script{}) << "off and on again starts empty";
}

TEST(RuleEditorModel, DuplicateGoesRightUnderSelectedAndDeleteClearsTheSelection) {
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    vt::TriggerState state;
    for (const char* name : {"first", "second", "third"}) {
        vt::Trigger rule;
        rule.name = name;
        rule.enabled = false;
        rule.preset = "p";
        // The script and its approval are filled in so that the comparison below notices when the
        // copy loses them.
        rule.actions.script =
            vt::Script{.path = "/opt/a.py", .approved_sha256 = "ab", .reply_to = {}, .approved_interpreter = {}};
        state.store.triggers.push_back(rule);
    }
    duplicate_trigger_rule(state, 0, vorlinth_i18n::UiLanguage::Ko);
    ASSERT_EQ(state.store.triggers.size(), 4u);
    // A reference into the list, so it is read only before the next duplicate, which may move the
    // rules.
    const auto& copy = state.store.triggers[1];
    EXPECT_EQ(copy.name, "first 사본");
    EXPECT_NE(copy.id, state.store.triggers[0].id);
    EXPECT_EQ(state.selected_rule, copy.id);
    // Id and name are the two fields that must differ. With both put back, comparing the whole
    // rule also covers fields added later.
    vt::Trigger same = copy;
    same.id = state.store.triggers[0].id;
    same.name = "first";
    EXPECT_EQ(same, state.store.triggers[0]) << "every other field copied";
    // Index 3 is "third", moved down by the first copy. The list now has 5 rules, and the word
    // added to the name follows the language passed in.
    duplicate_trigger_rule(state, 3, vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(state.store.triggers.back().name, "third copy");

    // Removes the copy of "first": 5 - 1 = 4 rules, and "second" moves up to index 1. The
    // selection was on the copy just made of "third", and it is cleared although that rule stays.
    delete_trigger_rule(state, 1);
    EXPECT_EQ(state.store.triggers.size(), 4u);
    EXPECT_EQ(state.store.triggers[1].name, "second");
    EXPECT_FALSE(state.selected_rule);

    // Filled up with default rules to exactly the most the list takes. The selection is already
    // empty, so it would show if the refused copy had been selected.
    state.store.triggers.resize(100);
    state.selected_rule.reset();
    duplicate_trigger_rule(state, 0, vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(state.store.triggers.size(), 100u) << "a hundred rules take no copy";
    EXPECT_FALSE(state.selected_rule);
}

}  // namespace
}  // namespace vorlinth_desktop
