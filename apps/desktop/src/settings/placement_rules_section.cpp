// The placement-rules page and the editor of one rule.
#include "vorlinth_desktop/settings/placement_rules_section.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_chooser.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::PlacementRule;
using workspace_records::WorkspaceEvent;

constexpr float kRuleButtonHeight = 26;
constexpr float kRuleHeaderHeight = 30;

std::string rule_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The chooser's entries from a rule's choices.
template <class Value>
std::vector<ChooserEntry> chooser_entries(const std::vector<RuleChoice<Value>>& choices) {
    std::vector<ChooserEntry> out;
    out.reserve(choices.size());
    for (const auto& choice : choices)
        out.push_back({.label = choice.label, .chosen = choice.chosen});
    return out;
}

// Shows one chooser and turns the picked position back into the value behind it. The entries must
// match the choices in order and number, since that position indexes the choices directly. With no
// pick in this pass the result is nullopt and the callers leave the rule alone.
template <class Value>
std::optional<Value> rule_chooser(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view salt,
                                  std::string closed, const std::vector<RuleChoice<Value>>& choices,
                                  std::vector<ChooserEntry> entries) {
    const auto picked = workspace_chooser(ui, theme, salt, std::move(closed), entries);
    if (!picked) return std::nullopt;
    return choices[*picked].value;
}

bool rule_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label,
                 kestrune_ui_kit::ButtonKind kind = kestrune_ui_kit::ButtonKind::Ghost) {
    return kestrune_ui_kit::button(ui, theme, kind, {}, label, ui.enabled(), kRuleButtonHeight).clicked;
}

}  // namespace

// Gives the untranslated Korean text; callers pass it through rule_text.
std::string_view rule_event_label(WorkspaceEvent event) {
    return event == WorkspaceEvent::Collection ? "수집 시작·재개" : "SSH 연결 완료";
}

std::vector<RuleChoice<WorkspaceEvent>> rule_event_choices(const PlacementRule& rule) {
    std::vector<RuleChoice<WorkspaceEvent>> out;
    for (const WorkspaceEvent event : {WorkspaceEvent::Connected, WorkspaceEvent::Collection})
        out.push_back({rule_text(rule_event_label(event)), event, rule.event == event});
    return out;
}

// Hosts come first and groups after them; placement_rule_row relies on this order to place its
// divider. The flag in each target tells a group id from a host id.
std::vector<RuleChoice<RuleTarget>> rule_target_choices(const PlacementRule& rule,
                                                        std::span<const vorlinth_domain::Group> groups,
                                                        std::span<const vorlinth_domain::Host> hosts) {
    std::vector<RuleChoice<RuleTarget>> out;
    for (const auto& host : hosts)
        out.push_back({host.name, {false, host.id}, rule.host == host.id});
    const std::string group_word = rule_text("그룹");
    for (const auto& group : groups)
        out.push_back({fmt::format("{} · {}", group_word, group.name), {true, group.id}, rule.group == group.id});
    return out;
}

// The label counts places in the list, but the rule stores the workspace id. A window's number can
// therefore change with the list while the rule still points to the same window.
std::vector<RuleChoice<Uuid>> rule_window_choices(const PlacementRule& rule,
                                                  std::span<const WorkspaceWindowEntry> windows) {
    std::vector<RuleChoice<Uuid>> out;
    const std::string word = rule_text("작업 공간");
    for (std::size_t n = 0; n < windows.size(); ++n)
        out.push_back({fmt::format("{} {}", word, n + 1), windows[n].workspace, rule.window == windows[n].workspace});
    return out;
}

// Slots are stored from 0 and shown from 1, so slot 0 carries the number 1.
std::vector<RuleChoice<std::uint64_t>> rule_slot_choices(const PlacementRule& rule) {
    std::vector<RuleChoice<std::uint64_t>> out;
    const std::string word = rule_text("영역");
    for (std::uint64_t slot = 0; slot < workspace_records::kAreaSlots; ++slot)
        out.push_back({fmt::format("{} {}", word, slot + 1), slot, rule.slot == slot});
    return out;
}

// An id that is no longer among the hosts or groups finds nothing and falls through to the prompt
// to choose a target. The rule itself is not changed.
std::string rule_target_text(const PlacementRule& rule, std::span<const vorlinth_domain::Group> groups,
                             std::span<const vorlinth_domain::Host> hosts) {
    if (rule.host) {
        const auto host = std::ranges::find(hosts, *rule.host, &vorlinth_domain::Host::id);
        if (host != hosts.end()) return host->name;
    }
    if (rule.group) {
        const auto group = std::ranges::find(groups, *rule.group, &vorlinth_domain::Group::id);
        if (group != groups.end()) return group->name;
    }
    return rule_text("대상을 선택하세요");
}

// A nil window reads as 1; another shows the first eight characters of its id, not the number it
// has in the open list.
std::string rule_window_text(const PlacementRule& rule) {
    const std::string which = rule.window.is_nil() ? std::string("1") : rule.window.hyphenated().substr(0, 8);
    return fmt::format("{} · {}", rule_text("작업 공간"), which);
}

std::string rule_slot_text(const PlacementRule& rule) {
    return fmt::format("{} {}", rule_text("영역"), rule.slot + 1);
}

// Sets one side and clears the other, so that a rule changed here does not name both a host and a
// group.
void choose_rule_target(PlacementRule& rule, const RuleTarget& target) {
    if (target.group) {
        rule.group = target.id;
        rule.host.reset();
    } else {
        rule.host = target.id;
        rule.group.reset();
    }
}

// The rule starts disabled and without a target, so it can be filled in before it is switched on.
PlacementRule new_placement_rule(const Uuid& window) {
    return {.id = Uuid::new_v4(),
            .enabled = false,
            .event = WorkspaceEvent::Connected,
            .host = std::nullopt,
            .group = std::nullopt,
            .window = window,
            .slot = 0};
}

// Positions out of range are dropped here, and the down button counts on that: on the last of
// three rules it asks for {2, 3}, and as 3 is not below 3 nothing moves.
void apply_rule_requests(std::vector<PlacementRule>& rules, const RuleRequests& requests) {
    if (const auto& move = requests.move; move && move->first < rules.size() && move->second < rules.size())
        std::swap(rules[move->first], rules[move->second]);
    if (requests.remove && *requests.remove < rules.size())
        rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*requests.remove));
}

// Changes the enabled flag at once but only records a move or removal, since the caller is still
// walking the list while this row is drawn.
void placement_rule_header(ui_toolkit::Ui& ui, bool& enabled, std::size_t index, RuleRequests& requests) {
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(settings_window_colors(ui.ctx()));
    // A row of fixed height: a horizontal region centres its widgets in
    // the height it is given.
    const ui_toolkit::Rect place =
        ui_toolkit::Rect::from_min_size(ui.available().min, {ui.available().width(), kRuleHeaderHeight});
    (void)ui.child(place, ui.make_id("rule-header"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(6);
        (void)kestrune_ui_kit::choice::checkbox(row, theme, enabled,
                                                fmt::format("{} {}", rule_text("규칙"), index + 1));
        // The first rule has nothing above it, and 0 - 1 would wrap round in the unsigned index.
        // The button call comes first so that the button is drawn there too.
        if (rule_button(row, theme, "↑") && index > 0) requests.move = {index, index - 1};
        if (rule_button(row, theme, "↓")) requests.move = {index, index + 1};
        if (rule_button(row, theme, rule_text("삭제"), kestrune_ui_kit::ButtonKind::Danger)) requests.remove = index;
    });
    // The child was placed by hand, so its space is claimed from the parent here, before the
    // choosers below are laid out.
    ui.allocate(place.size());
}

void placement_rule_row(ui_toolkit::Ui& ui, PlacementRule& rule, std::size_t index, RuleRequests& requests,
                        std::span<const vorlinth_domain::Group> groups, std::span<const vorlinth_domain::Host> hosts,
                        std::span<const WorkspaceWindowEntry> windows) {
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(settings_window_colors(ui.ctx()));
    // Keyed by the rule's id and not its position: the choosers carry the same names in each row,
    // and this keeps them apart and tied to their rule after a swap or removal.
    const ui_toolkit::Id scope = ui.make_id("placement-rule").with(rule.id.simple());
    const ui_toolkit::Rect used = ui.child(ui.available(), scope, [&](ui_toolkit::Ui& body) {
        body.set_spacing(6);
        const ui_toolkit::Rect line = body.allocate({body.available().width(), 1});
        body.painter().rect(line, 0, theme.border);
        placement_rule_header(body, rule.enabled, index, requests);

        // The choices and the closed text are made before the chooser runs, so a pick made now
        // shows in that text on the next pass.
        const auto events = rule_event_choices(rule);
        if (const auto event = rule_chooser(body, theme, "event", rule_text(rule_event_label(rule.event)), events,
                                            chooser_entries(events)))
            rule.event = *event;

        const auto targets = rule_target_choices(rule, groups, hosts);
        // Kept in a variable because one entry is altered: with 2 hosts and 3 groups, entry 2, the
        // first group, gets the divider.
        std::vector<ChooserEntry> target_entries = chooser_entries(targets);
        // The divider between the hosts and the groups.
        if (!groups.empty() && !hosts.empty()) target_entries[hosts.size()].separated = true;
        if (const auto target =
                rule_chooser(body, theme, "target", rule_target_text(rule, groups, hosts), targets, target_entries))
            choose_rule_target(rule, *target);

        const auto window_list = rule_window_choices(rule, windows);
        if (const auto window =
                rule_chooser(body, theme, "window", rule_window_text(rule), window_list, chooser_entries(window_list)))
            rule.window = *window;

        const auto slots = rule_slot_choices(rule);
        if (const auto slot = rule_chooser(body, theme, "slot", rule_slot_text(rule), slots, chooser_entries(slots)))
            rule.slot = *slot;
        body.add_space(6);
    });
    // The height is known only once the body has run, so the space is claimed last.
    ui.allocate(used.size());
}

// Edits the live rules in place: picks and checkboxes take effect while the rows are drawn,
// whereas order and removal wait until the loop has ended.
void placement_rules_section(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::settings::SettingsColors colors = settings_window_colors(ui.ctx());
    TerminalWorkspace& workspace = app.workspace;
    auto& rules = workspace.settings.current.rules;
    kestrune_ui_kit::settings::note(ui, colors, rule_text("빈 영역에만 배치하며 초점을 이동하거나 연결하지 않습니다."));
    // Added before the loop, so the new rule gets its row in the same pass.
    if (kestrune_ui_kit::settings::item_button(ui, colors, rule_text("규칙 추가"), ui.enabled()))
        rules.push_back(new_placement_rule(workspace.id));
    const std::vector<WorkspaceWindowEntry> windows = workspace.shared->window_list;
    // Shared by the rows and applied after the loop, because erasing inside it would shift the
    // later rules down and the next index would skip one.
    RuleRequests requests;
    for (std::size_t n = 0; n < rules.size(); ++n)
        placement_rule_row(ui, rules[n], n, requests, app.vault_view.groups, app.vault_view.hosts, windows);
    apply_rule_requests(rules, requests);
}

}  // namespace vorlinth_desktop
