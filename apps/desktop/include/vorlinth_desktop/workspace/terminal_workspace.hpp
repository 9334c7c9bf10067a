#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kestrune_ui_kit/windows/window_state.hpp"
#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/app/window_state.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/uuid.hpp"

// The live state of one terminal workspace: the settings it draws, the
// session in each of its nine areas, what its views remember between frames
// and its open extra windows. The main window's state belongs to the
// selected space; every other space that was shown keeps one aside; each
// extra window owns one, which is made current while that window draws.
namespace vorlinth_desktop {

using vorlinth_domain::Uuid;
namespace workspace_records = vorlinth_desktop_prefs::workspace;

// A placement event waiting for the next placement pass: a host session
// that connected, or a host's collection that started.
struct PlacementEvent {
    workspace_records::WorkspaceEvent event = workspace_records::WorkspaceEvent::Connected;
    Uuid host;
    std::optional<Uuid> session;
};

// One workspace window as the last placement pass saw it.
struct WorkspaceWindowEntry {
    std::optional<std::array<std::int32_t, 2>> monitor;
    Uuid workspace;
    bool active = true;
};

// A request to switch a workspace window's automatic placement on or off.
struct ActiveToggle {
    Uuid workspace;
    bool active = true;
};

// A session, or a fleet, monitor or scene pane, was put into an area; the
// next pass takes it out of every other area.
struct SessionNotice {
    Uuid session;
    Uuid workspace;
    std::uint8_t slot = 0;
};
struct PaneNotice {
    workspace_records::Pane pane;
    Uuid workspace;
    std::uint8_t slot = 0;
};

// What a workspace state shares with the extra windows it owns: a change
// made through any of them is seen by all. Each space has its own.
struct WorkspaceShared {
    // The live key bindings (the settings keep their own copy).
    std::vector<workspace_records::Binding> bindings;
    std::vector<PlacementEvent> placement_events;
    // Monitors (desktop pixels) a workspace window is to be opened on.
    std::vector<ui_toolkit::PixelRect> monitor_open_requests;
    // The current workspace first, then its extra windows.
    std::vector<WorkspaceWindowEntry> window_list;
    std::vector<ActiveToggle> active_toggles;
    std::unordered_set<Uuid> sessions_drawn;
    std::vector<SessionNotice> session_notices;
    std::vector<PaneNotice> pane_notices;
    // Default extra windows to open at the next pass.
    std::uint32_t new_window_requests = 0;
    std::vector<Uuid> open_window_ids;
};

// The window's placement as it was when full screen began.
struct RememberedPlacement {
    kestrune_ui_kit::WindowPlacement placement;
    std::array<float, 2> size{};
    bool maximized = false;
};

struct WorkspaceWindow;

struct TerminalWorkspace {
    // A state drawing `settings`, repaired (its layout and every desktop in
    // it; an active id that names no saved configuration is dropped), with
    // every item at its first value and shared cells of its own.
    explicit TerminalWorkspace(workspace_records::Settings settings = {});
    // The same with the docked tool panel open or closed.
    static TerminalWorkspace with_tool_panel(workspace_records::Settings settings, bool open);

    TerminalWorkspace(TerminalWorkspace&&) noexcept;
    TerminalWorkspace& operator=(TerminalWorkspace&&) noexcept;
    // A copy would have to choose which cells it shares: every state is
    // made by the constructor and moved from then on.
    TerminalWorkspace(const TerminalWorkspace&) = delete;
    TerminalWorkspace& operator=(const TerminalWorkspace&) = delete;
    ~TerminalWorkspace();

    // The pause-all switch is on: it stops every workspace window of every space.
    bool paused() const { return *pause_all; }
    WorkspaceWindow* find_window(const Uuid& id);
    const WorkspaceWindow* find_window(const Uuid& id) const;
    std::vector<Uuid> window_ids() const;
    // Drops the window's record and its state.
    void close_window(const Uuid& id);

    workspace_records::Settings settings;
    // Nil for the main window's state and a space's; the window's id for an
    // extra window's.
    Uuid id;
    // The session shown in each area.
    workspace_records::TabSlots slots{};
    std::uint8_t focused_area = 0;
    // Keyboard focus goes to the focused area's terminal next frame.
    bool focus_request = false;
    std::optional<std::uint8_t> zoomed_area;
    // The area dragged by its header.
    std::optional<std::uint8_t> area_move;
    // A divider of the area grid is being dragged: the preferences wait.
    bool layout_dragging = false;
    // The window is (to be) full screen; the layout's `fullscreen` follows it.
    bool fullscreen = false;
    // When full screen began, on the frame clock: for a while after it the
    // notice says how to leave.
    std::optional<double> fullscreen_since;
    std::optional<RememberedPlacement> remembered_placement;
    bool toolbar_revealed = false;
    // Where the full-screen toolbar was last drawn; before that, a
    // rectangle that holds no point.
    ui_toolkit::Rect toolbar_rect = no_point_rect();
    // The docked tool panel (a wide drawing area) and the floating one (a
    // narrow one) are open; which counts depends on the last frame's width.
    bool tool_panel_open = false;
    bool narrow_tool_panel_open = false;
    bool narrow_mode = false;
    bool tool_panel_before_fullscreen = false;
    std::string tool_panel_search;
    // The configuration-name dialog: open, renaming the active configuration
    // rather than saving a new one, its text and its message.
    bool naming_dialog_open = false;
    bool rename_mode = false;
    std::string name_buffer;
    std::optional<std::string_view> naming_error;
    // The settings window's page; none while it is closed.
    std::optional<std::uint8_t> settings_page;
    // The key-binding form: the command (5: apply a configuration), the
    // configuration and the chord typed.
    std::uint8_t binding_command = 0;
    std::optional<Uuid> binding_configuration;
    std::string binding_chord;
    std::optional<std::string> status_message;
    // The open extra windows, in the order they were opened or restored.
    std::vector<WorkspaceWindow> windows;
    // From the first window opened or restored on, the layout's window list
    // is written from the open windows.
    bool windows_changed = false;
    // A preference save pending after the windows changed (input-clock seconds).
    std::optional<double> save_deadline;
    // Host sessions connected at the end of the previous placement pass.
    std::unordered_set<Uuid> seen_connected;
    bool broadcast = false;
    std::unordered_set<Uuid> broadcast_targets;
    // One switch for every space and window.
    std::shared_ptr<bool> pause_all;
    std::shared_ptr<WorkspaceShared> shared;

private:
    static constexpr ui_toolkit::Rect no_point_rect() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {{inf, inf}, {-inf, -inf}};
    }
};

// An open extra workspace window: its own state (whose id is the window's)
// and what its frame keeps of the native window.
struct WorkspaceWindow {
    Uuid id;
    TerminalWorkspace workspace;
    // The remembered placement and inner size.
    AppWindowState window{};
    // Moved and sized from the remembered placement on its next frame.
    bool restore_pending = true;
    // Brought to the front and given the keyboard on its next frame.
    bool focus_requested = false;
    // Outer top-left in points, as last seen while not full screen.
    std::optional<ui_toolkit::Vec2> last_outer_position{};
};

// Takes a closed or moved session out of a live workspace: each area that
// holds it loses the session, its pane and its host, the session leaves the
// broadcast targets, and the same happens in every open extra window.
void forget_session(TerminalWorkspace& workspace, const Uuid& session);

// Whether an extra window shows its workspace: its layout takes sessions
// and the pause-all switch is off.
bool workspace_window_active(const TerminalWorkspace& workspace);

}  // namespace vorlinth_desktop
