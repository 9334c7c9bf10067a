#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// Between the live workspace states and the stored records: the desktop to
// store, the open windows as layout records, and the open windows made to
// match a layout's records again.
namespace vorlinth_desktop {

class DesktopApp;

// The desktop to store now: the live desktop with each space that has a
// live or parked state rebuilt from it (records of windows that are not
// open kept), a tab per open session in tab order (keeping its group), the
// monitor tabs, the vault page, the serial and new-tab tabs and the
// selected tab; repaired. A space never shown stays as it was.
// A free function rather than a member of `Desktop`: the record lives in
// vorlinth-desktop-prefs, below the app whose state this reads.
workspace_records::Desktop desktop_snapshot(const DesktopApp& app);

// The stored form of a top-level tab: a session tab names its session, the
// workspace tab the selected space; either is the vault when it names
// nothing.
workspace_records::Screen tab_screen(const DesktopApp& app, const DesktopTab& tab);

// What a session's tab is connected to.
workspace_records::TerminalRef session_content(const vorlinth_sessions::TerminalSession& session);

// A layout record per open extra window, in list order; a window's layout
// never carries windows of its own.
std::vector<workspace_records::Window> open_window_records(std::span<const WorkspaceWindow> windows);

// Makes the open extra windows those of the current layout's records: the
// others close, an open one keeps its native window but takes the record's
// layout, geometry and full screen with empty areas, a missing one opens.
// Host areas then take their host's only open session.
void restore_workspace_windows(DesktopApp& app);

// Puts the sessions the selected space recorded for its windows back into
// the areas of the open windows it has records of.
void selected_space_windows(DesktopApp& app);

}  // namespace vorlinth_desktop
