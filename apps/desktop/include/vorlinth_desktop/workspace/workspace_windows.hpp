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
#include "vorlinth_domain/uuid.hpp"

// The terminal workspace's extra windows: each shows a workspace view of its
// own beside the main window's, typically on another monitor. The workspace
// model (areas, layouts, the sessions placed in them) is not built yet: a
// view is the state it will fill, and its label stands in for its areas.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr ui_toolkit::Vec2 kWorkspaceWindowSize{1000, 700};
inline constexpr ui_toolkit::Vec2 kWorkspaceWindowMinSize{420, 280};

// What one window shows of the workspace: the main window has one
// (`DesktopApp::workspace`), each extra window its own.
struct WorkspaceViewState {
    // All zero for the main window.
    vorlinth_domain::Uuid window_id{};
    // What the workspace's stand-in shows; empty: the workspace's own name.
    std::string label{};
    // 1: the window shows its sessions; any other value switches it off.
    std::uint8_t active = 1;
    // Switches every extra window off at once; one flag shared by all views.
    std::shared_ptr<bool> windows_paused = std::make_shared<bool>(false);
    // The window is to be borderless full screen.
    bool fullscreen_requested = false;
    // Outer top-left in points, as last seen while full screen was not asked for.
    std::optional<ui_toolkit::Vec2> last_outer_position{};
};

// Whether an extra window counts as showing its workspace: its active flag
// is 1 and the shared flag is clear.
bool workspace_window_active(const WorkspaceViewState& view);

// An open extra window: its view and what its frame keeps of the window.
struct WorkspaceWindow {
    WorkspaceViewState view{};
    // The remembered placement (the kit's window-state memory).
    AppWindowState window{};
    // Placed on the current monitors in the next frame.
    bool restore_pending = true;
    std::optional<ui_toolkit::Vec2> last_outer_position{};
};

// The open extra windows, in the order they were opened: a window's id is
// in the open set exactly while its entry is here.
struct WorkspaceWindows {
    std::vector<WorkspaceWindow> open{};
    // Extra windows opened so far in this run: numbers their labels.
    std::uint32_t opened = 0;

    bool is_open(const vorlinth_domain::Uuid& id) const;
    WorkspaceWindow* find(const vorlinth_domain::Uuid& id);
    std::vector<vorlinth_domain::Uuid> ids() const;
    void close(const vorlinth_domain::Uuid& id);
};

// The window's toolkit id: the pair ("workspace-window", window id).
ui_toolkit::Id workspace_window_viewport_id(const vorlinth_domain::Uuid& window_id);

// Opens one more extra window with a fresh id and a view of its own
// ("작업 공간 #N", sharing the main view's switch-off flag); it is placed on
// the current monitors in its first frame. Returns its id.
vorlinth_domain::Uuid open_workspace_window(DesktopApp& app);

// Whether the physical point lies on one of the rectangles: each holds its
// left and top edge, not its right and bottom edge.
bool point_on_monitors(kestrune_ui_kit::PixelPoint point, std::span<const ui_toolkit::PixelRect> monitors);

// The whole rectangle of each monitor (not only its work area) in physical
// pixels, in the toolkit's order.
std::vector<ui_toolkit::PixelRect> monitor_bounds(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom);

// The body of one extra window, once per frame of it: its visibility from
// its view, its close, its placement on the current monitors (again when
// its remembered position went off every monitor), and the workspace drawn
// from its own view, which is swapped into `app.workspace` only for the
// drawing.
void workspace_window_frame(DesktopApp& app, ui_toolkit::Ui& window, const vorlinth_domain::Uuid& window_id);

// Every open extra window as its own viewport titled "작업 공간".
void show_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);
// While locked: each window stays, hidden, so it keeps its place.
void hide_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
