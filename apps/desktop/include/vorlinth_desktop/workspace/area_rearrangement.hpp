#pragma once

#include <cstdint>

#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_workspace/area_remap.hpp"

// A workspace's areas given a new arrangement, and a host's monitor put
// into the area a split made.
namespace vorlinth_desktop {

class DesktopApp;

// The areas of `workspace` take `arrangement`, each visible area's content
// moving where `moves` says; false (nothing changed) when `target` would not
// be visible or content hidden now would be overwritten.
bool rearrange_areas(TerminalWorkspace& workspace, workspace_records::Arrangement arrangement,
                     const vorlinth_workspace::AreaMoves& moves, std::uint8_t target);

// The current workspace re-arranged, then the host's monitor in the emptied
// target area with its pane notice; the maximization ends and the
// workspace page shows. False when the re-arrangement is refused.
bool place_monitor_in_new_split(DesktopApp& app, const Uuid& host, workspace_records::Arrangement arrangement,
                                const vorlinth_workspace::AreaMoves& moves, std::uint8_t target);

}  // namespace vorlinth_desktop
