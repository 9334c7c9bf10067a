#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>

#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_domain/uuid.hpp"

// Putting sessions and monitoring panes into the workspace's areas, by hand
// and by the placement rules, so that each session and each fleet or
// monitoring pane lives in one area of all the workspace's windows.
namespace vorlinth_desktop {

class DesktopApp;

// Puts the session (or nothing) into area `slot` (0 to 8) of the current
// workspace: the session first leaves every area of every space, the area
// shows its host (a local or unknown session shows as local), and a notice
// takes it out of the extra windows' areas at the next pass.
void place_session_in_pane(DesktopApp& app, std::uint8_t slot, std::optional<Uuid> session);

// Puts a fleet, monitoring or scene pane into area `slot` (0 to 8) of the
// current workspace: the area's session leaves it, and a notice takes the
// same pane out of every other area at the next pass.
void place_pane_in_area(DesktopApp& app, std::uint8_t slot, workspace_records::Pane pane);
// The area becomes a scene area playing `scene`.
void place_scene_in_area(DesktopApp& app, std::uint8_t slot, workspace_records::SceneKind scene);

// The workspace is active and a visible area already shows the event's
// session, or for a collection the host's monitoring pane.
bool workspace_already_shows(const TerminalWorkspace& workspace, const PlacementEvent& event);

// An active, unpaused workspace of another space shows the session in a
// visible area, or in any area of one of its extra windows.
bool placed_in_other_space(const DesktopApp& app, const Uuid& session);

// Empties every area of `workspace` showing the notice's session, except the
// noticed area itself.
void clear_session_elsewhere(const SessionNotice& notice, TerminalWorkspace& workspace);
// Empties the pane of every area of `workspace` showing the notice's fleet
// or monitoring pane, except the noticed area; sessions and hosts stay.
void clear_pane_elsewhere(const PaneNotice& notice, TerminalWorkspace& workspace);

// The workspace's pass of each frame: new connections of host sessions and
// started collections become placement events, placed by the rules of the
// current space's windows and then of the other spaces'; the queued window
// requests are carried out and the notices applied. `monitors` are the
// monitors as `list_monitors` gives them; without them only equal monitor
// points count as one monitor.
void auto_place_session(DesktopApp& app, std::span<const ui_toolkit::PixelRect> monitors);
void auto_place_session(DesktopApp& app);

// The extra windows' steps of the pass.
// The queued active toggles, in order: the current workspace's own id sets
// its layout's `enabled`, another the first open window's with that id; an
// unknown id is ignored.
void apply_window_active_toggles(DesktopApp& app);
// Each queued monitor opens a window on it unless a workspace of the
// previous pass's list already has its monitor point there.
void open_requested_monitor_windows(DesktopApp& app);
// At most one active extra window per monitor: a later window on a monitor
// an earlier one holds is switched off. The current workspace is neither
// switched off nor holds its monitor against the windows beside it.
void keep_one_active_window_per_monitor(DesktopApp& app, std::span<const ui_toolkit::PixelRect> monitors);
// The workspace-window list: the current workspace, then each window.
void rebuild_workspace_window_list(DesktopApp& app);
// As many default windows as were asked for since the last pass.
void open_requested_new_windows(DesktopApp& app);
void publish_open_window_ids(DesktopApp& app);

// A monitor's centre point, halves rounded toward zero.
std::array<std::int32_t, 2> monitor_centre(const ui_toolkit::PixelRect& monitor);
// The point lies on the monitor: its left and top edge count, its right and
// bottom edge do not.
bool monitor_holds(const ui_toolkit::PixelRect& monitor, const std::array<std::int32_t, 2>& point);

}  // namespace vorlinth_desktop
