#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "kestrune_ui_kit/windows/window_state.hpp"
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
inline constexpr ui_toolkit::Vec2 kWorkspaceWindowMinSize{320, 240};
// While extra windows are open the frames never stop for longer than this,
// so a window whose monitor went away is seen to go.
inline constexpr double kWorkspaceWindowRepaintSeconds = 2.0;
// The window list is written this long after it last changed: a window
// dragged or resized for seconds is written once.
inline constexpr double kWorkspaceWindowSaveDelaySeconds = 0.35;

// The window's toolkit id: the pair ("workspace-window", window id).
ui_toolkit::Id workspace_window_viewport_id(const vorlinth_domain::Uuid& window_id);

// What a new extra window is made from: the stored record of a window
// (its id, layout, placement text, size and full screen).
using WorkspaceWindowRequest = workspace_records::Window;

// Opens one more extra window of the current workspace, from `request` or
// with a fresh id, the default layout, no placement, 1000 x 700 and no full
// screen. A layout without a monitor takes the placement's centre. Its
// state shares the current state's cells; a host area takes its host's
// only open session when no area shows that yet. It is placed on the
// current monitors in its first frame. Returns its id.
vorlinth_domain::Uuid open_workspace_window(DesktopApp& app, std::optional<WorkspaceWindowRequest> request = {});

// Every host area of the extra windows, in list order, takes its host's only
// open session when no area of the current workspace or an earlier one
// shows it; an area whose host has no open session, or several, stays.
void bind_window_host_sessions(DesktopApp& app);

// The live state written into the current layout: the bindings from the
// shared list, full screen, and from the first window opened or restored on
// the window list from the open windows.
void store_workspace_window_state(DesktopApp& app);

// Whether the physical point lies on one of the rectangles: each holds its
// left and top edge, not its right and bottom edge.
bool point_on_monitors(kestrune_ui_kit::PixelPoint point, std::span<const ui_toolkit::PixelRect> monitors);

// The whole rectangle of each monitor (not only its work area) in physical
// pixels, in the toolkit's order.
std::vector<ui_toolkit::PixelRect> monitor_bounds(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom);

// The title of the window `number` (from 1) of the list.
std::string workspace_window_title(std::size_t number);

// The body of one extra window, once per frame of it: its visibility from
// its state, its close (its id goes into `closed`), its placement on the
// current monitors (again when its centre went off every monitor), its
// size, and the workspace drawn from its own state, which is made
// `app.workspace` only for the drawing. `w` is out of the current state's
// list while it draws; `number` counts it from 1.
void workspace_window_frame(DesktopApp& app, ui_toolkit::Ui& window, WorkspaceWindow& w, std::size_t number,
                            std::unordered_set<vorlinth_domain::Uuid>& closed);

// Every open extra window as its own viewport, numbered by its place in the
// list; the closed ones are dropped afterwards, the window state stored,
// and the preferences saved 0.35 s after the window list last changed.
void show_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);
// While locked: each window stays, hidden, so it keeps its place.
void hide_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
