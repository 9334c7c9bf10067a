/*
 * Decides whether a placement rule applies to a host's event, whether an area is free to receive
 * the result, and which pane to show there: the host itself once connected, its monitor for other
 * events.
 */
#include "vorlinth_workspace/placement_rules.hpp"

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_workspace {

namespace placement_records = vorlinth_desktop_prefs::workspace;

bool rule_matches(const placement_records::PlacementRule& rule, placement_records::WorkspaceEvent event,
                  const vorlinth_domain::Uuid& host, const std::optional<vorlinth_domain::Uuid>& host_group) {
    if (!rule.enabled || rule.event != event) return false;
    // Host and group are alternatives, and one match is enough. A rule that has neither matches
    // nothing.
    if (rule.host && *rule.host == host) return true;
    return rule.group && host_group && *rule.group == *host_group;
}

bool area_takes_placement(const placement_records::WorkspaceLayout& layout, const placement_records::TabSlots& slots,
                          std::uint64_t slot) {
    // The range test guards the lookups after it. Tab and pane must both be empty, so a placement
    // never replaces content.
    return layout.enabled && slot < placement_records::area_count(layout.arrangement) && !slots[slot] &&
           layout.panes[slot].kind == placement_records::Pane::Kind::Empty;
}

placement_records::Pane placement_pane(placement_records::WorkspaceEvent event, const vorlinth_domain::Uuid& host) {
    return event == placement_records::WorkspaceEvent::Connected ? placement_records::Pane::host(host)
                                                                 : placement_records::Pane::monitor(host);
}

bool same_single_pane(const placement_records::Pane& a, const placement_records::Pane& b) {
    using Kind = placement_records::Pane::Kind;
    if (a.kind != b.kind) return false;
    if (a.kind == Kind::Fleet) return true;
    // Other kinds are never the same here, so two panes of one host's terminal count as different.
    return a.kind == Kind::Monitor && a.id == b.id;
}

}  // namespace vorlinth_workspace
