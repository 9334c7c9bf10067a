#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_domain/uuid.hpp"

// What the rest of the program asks the workspace: which window shows a
// session, which terminal the user works in, whether a menu entry can be
// used now and what the status line says.
namespace vorlinth_desktop {

class DesktopApp;
struct TerminalWorkspace;

// The session the user works in, by its place in the open-session list: on
// a session tab that tab's session (closed or not); on the workspace tab the
// focused area's open session while the workspace runs; else none.
std::optional<std::size_t> current_session_index(const DesktopApp& app);

// The window that shows `session` in a visible area of a running
// workspace: an extra window's viewport, the root viewport for the main
// window, or none. A stopped or paused window is passed over.
std::optional<ui_toolkit::Id> workspace_viewport_for_session(const DesktopApp& app, const vorlinth_domain::Uuid& session);
// The extra workspace window that shows `session` so (the first in list
// order); none when only the main window does, or no window.
std::optional<vorlinth_domain::Uuid> extra_window_for_session(const DesktopApp& app,
                                                              const vorlinth_domain::Uuid& session);

// Refills the nine session slots of the current workspace from the open
// sessions: an area keeps a session that still fits its pane, the others
// take the fitting ones in list order, each session at most once.
void fill_areas(DesktopApp& app);

// The keyboard-focus key the current session's terminal view stored.
std::optional<ui_toolkit::Id> current_terminal_focus_key(const DesktopApp& app, ui_toolkit::Context& ctx);

// 1: a live terminal takes the keys; 0: the vault's host list does; 2: nothing.
std::uint8_t focused_terminal_state(const DesktopApp& app);

// Whether the menu entry can be used now.
bool workspace_menu_action_enabled(const DesktopApp& app, const MenuCommand& action);

struct StatusLine {
    bool busy = false;
    std::string text;
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
// The session the status bar speaks of: the current session, except on
// the workspace tab one shown in a window of its own.
std::optional<std::size_t> activity_subject_session(const DesktopApp& app);

// The status bar's activity: the app's message, else the subject session's
// state, else the last connecting session, else "준비됨".
StatusLine workspace_activity_text(const DesktopApp& app);

}  // namespace vorlinth_desktop
