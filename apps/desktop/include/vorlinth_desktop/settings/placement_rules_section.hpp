#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_domain/records/host_records.hpp"

// The workspace settings' placement-rules page: the current layout's rules,
// each with its editor (on/off, event, target, window, area, order and
// delete). Choices change the rule at once; moving and deleting are
// requested by a rule's editor and carried out after the last rule is drawn.
namespace vorlinth_desktop {

class DesktopApp;

// One entry of a rule chooser's list: its translated text, what choosing it
// writes, whether it is the rule's value now.
template <class Value>
struct RuleChoice {
    std::string label;
    Value value{};
    bool chosen = false;
};

// A rule's target: a host or a group of the vault.
struct RuleTarget {
    bool group = false;
    Uuid id;
    friend bool operator==(const RuleTarget&, const RuleTarget&) = default;
};

// What a rule's header asked for in this frame.
struct RuleRequests {
    // (index, index to move it to).
    std::optional<std::pair<std::size_t, std::size_t>> move;
    std::optional<std::size_t> remove;
};

// The label of an event, a Korean source text.
std::string_view rule_event_label(workspace_records::WorkspaceEvent event);

std::vector<RuleChoice<workspace_records::WorkspaceEvent>> rule_event_choices(
    const workspace_records::PlacementRule& rule);
// Every host by name, then every group as "그룹 · name"; the host entries
// come first, so the list's separator goes before the first group.
std::vector<RuleChoice<RuleTarget>> rule_target_choices(const workspace_records::PlacementRule& rule,
                                                        std::span<const vorlinth_domain::Group> groups,
                                                        std::span<const vorlinth_domain::Host> hosts);
// "작업 공간 N" for each window of the list, counted from 1.
std::vector<RuleChoice<Uuid>> rule_window_choices(const workspace_records::PlacementRule& rule,
                                                  std::span<const WorkspaceWindowEntry> windows);
// "영역 1" to "영역 9".
std::vector<RuleChoice<std::uint64_t>> rule_slot_choices(const workspace_records::PlacementRule& rule);

// The closed choosers' texts: the host's name when it is in the vault, else
// the group's, else "대상을 선택하세요"; "작업 공간 · 1" for the main window,
// else with the first 8 characters of the window's id; "영역 N".
std::string rule_target_text(const workspace_records::PlacementRule& rule,
                             std::span<const vorlinth_domain::Group> groups,
                             std::span<const vorlinth_domain::Host> hosts);
std::string rule_window_text(const workspace_records::PlacementRule& rule);
std::string rule_slot_text(const workspace_records::PlacementRule& rule);

// A host chosen clears the group, a group chosen clears the host.
void choose_rule_target(workspace_records::PlacementRule& rule, const RuleTarget& target);

// A rule as "규칙 추가" makes it: off, on Connected, into area 1 of the
// window being shown, with no target.
workspace_records::PlacementRule new_placement_rule(const Uuid& window);

// The move (a swap, when its target index is in the list), then the delete.
void apply_rule_requests(std::vector<workspace_records::PlacementRule>& rules, const RuleRequests& requests);

// The header: "규칙 N" bound to `enabled`, "↑" (not on the first rule), "↓"
// and "삭제", which set the requests.
void placement_rule_header(ui_toolkit::Ui& ui, bool& enabled, std::size_t index, RuleRequests& requests);
// One rule's editor under a scope of the rule's id: a separator line, the
// header and the four choosers.
void placement_rule_row(ui_toolkit::Ui& ui, workspace_records::PlacementRule& rule, std::size_t index,
                        RuleRequests& requests, std::span<const vorlinth_domain::Group> groups,
                        std::span<const vorlinth_domain::Host> hosts, std::span<const WorkspaceWindowEntry> windows);

// The page body: the note, "규칙 추가" and the rules of the current layout.
void placement_rules_section(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
