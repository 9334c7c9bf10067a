#pragma once

#include <cstdint>
#include <optional>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_domain/uuid.hpp"

// Which placement rule takes a new connection or a started collection, and
// which area may receive it: decided from the records alone.
namespace vorlinth_workspace {

// The rule is on, watches this kind of event and names the event's host, or
// the group the host belongs to. A rule naming neither matches nothing.
bool rule_matches(const vorlinth_desktop_prefs::workspace::PlacementRule& rule,
                  vorlinth_desktop_prefs::workspace::WorkspaceEvent event, const vorlinth_domain::Uuid& host,
                  const std::optional<vorlinth_domain::Uuid>& host_group);

// An area takes an automatic placement when its workspace is active, the
// area is visible in the arrangement and it shows neither a session nor a pane.
bool area_takes_placement(const vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout,
                          const vorlinth_desktop_prefs::workspace::TabSlots& slots, std::uint64_t slot);

// What a placement event puts into an area: a host pane for a connection,
// the host's monitoring pane for a collection.
vorlinth_desktop_prefs::workspace::Pane placement_pane(vorlinth_desktop_prefs::workspace::WorkspaceEvent event,
                                                       const vorlinth_domain::Uuid& host);

// Two panes are the same fleet or monitoring pane: any fleet pane is every
// other one, a monitoring pane only that of the same host. Other kinds never
// are, so scenes and sessions' panes may repeat.
bool same_single_pane(const vorlinth_desktop_prefs::workspace::Pane& a,
                      const vorlinth_desktop_prefs::workspace::Pane& b);

}  // namespace vorlinth_workspace
