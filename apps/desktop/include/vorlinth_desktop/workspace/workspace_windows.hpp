#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kestrune_ui_kit/window_state.hpp"
#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/app/window_state.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_domain/uuid.hpp"

// The terminal workspace's extra windows: each shows a workspace of its own
// beside the main window's, typically on another monitor. The open windows
// are the current workspace state's (`TerminalWorkspace::windows`).
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr ui_toolkit::Vec2 kWorkspaceWindowSize{1000, 700};
inline constexpr ui_toolkit::Vec2 kWorkspaceWindowMinSize{420, 280};

// The window's toolkit id: the pair ("workspace-window", window id).
ui_toolkit::Id workspace_window_viewport_id(const vorlinth_domain::Uuid& window_id);

// Opens one more extra window of the current workspace, from `request` (its
// id, layout, placement, size and full screen) or with a fresh id and the
// default layout. Its state shares the current state's cells; a host area
// takes its host's only open session when no area shows that yet. It is
// placed on the current monitors in its first frame. Returns its id.
vorlinth_domain::Uuid open_workspace_window(DesktopApp& app,
                                            std::optional<vorlinth_desktop_prefs::workspace::Window> request = {});

// Every host area of the extra windows, in list order, takes its host's only
// open session when no area of the current workspace or an earlier one
// shows it; an area whose host has no open session, or several, stays.
void bind_window_host_sessions(DesktopApp& app);

// Whether the physical point lies on one of the rectangles: each holds its
// left and top edge, not its right and bottom edge.
bool point_on_monitors(kestrune_ui_kit::PixelPoint point, std::span<const ui_toolkit::PixelRect> monitors);

// The whole rectangle of each monitor (not only its work area) in physical
// pixels, in the toolkit's order.
std::vector<ui_toolkit::PixelRect> monitor_bounds(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom);

// The body of one extra window, once per frame of it: its visibility from
// its state, its close, its placement on the current monitors (again when
// its remembered position went off every monitor), and the workspace drawn
// from its own state, which is made `app.workspace` only for the drawing.
void workspace_window_frame(DesktopApp& app, ui_toolkit::Ui& window, const vorlinth_domain::Uuid& window_id);

// Every open extra window as its own viewport titled "작업 공간".
void show_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);
// While locked: each window stays, hidden, so it keeps its place.
void hide_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
