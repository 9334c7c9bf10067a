// Re-arranging the areas of a workspace and splitting one for a monitor.
#include "vorlinth_desktop/workspace/area_rearrangement.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"

namespace vorlinth_desktop {

bool rearrange_areas(TerminalWorkspace& workspace, workspace_records::Arrangement arrangement,
                     const vorlinth_workspace::AreaMoves& moves, std::uint8_t target) {
    return vorlinth_workspace::rearrange_areas(workspace.slots, workspace.settings.current, arrangement, moves, target);
}

bool place_monitor_in_new_split(DesktopApp& app, const Uuid& host, workspace_records::Arrangement arrangement,
                                const vorlinth_workspace::AreaMoves& moves, std::uint8_t target) {
    if (!rearrange_areas(app.workspace, arrangement, moves, target)) return false;
    const workspace_records::Pane pane = workspace_records::Pane::monitor(host);
    place_session_in_pane(app, target, std::nullopt);
    app.workspace.settings.current.panes[target] = pane;
    app.workspace.shared->pane_notices.push_back({.pane = pane, .workspace = app.workspace.id, .slot = target});
    app.workspace.zoomed_area.reset();
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    return true;
}

}  // namespace vorlinth_desktop
