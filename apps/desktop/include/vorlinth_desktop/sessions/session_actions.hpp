#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// What the user asks of the open sessions: open, close, disconnect,
// reconnect and walk the tabs, with the confirmations the preferences want.
namespace vorlinth_desktop {

class DesktopApp;

// A worker is attached and the run is connecting or connected.
bool session_live(const vorlinth_sessions::TerminalSession& session);
// A worker is attached and the run is connected.
bool session_connected(const vorlinth_sessions::TerminalSession& session);

// Where `index` goes once the session at `from` moved to `to`.
std::size_t moved_session_index(std::size_t index, std::size_t from, std::size_t to);

// Moves a session to another tab position; the current session tab and the
// split follow their sessions. Nothing when `from` equals `to` or either
// index is out of range.
void move_session(std::vector<vorlinth_sessions::TerminalSession>& sessions, DesktopTab& current, TerminalSplit& split,
                  std::size_t from, std::size_t to);

// Where the current tab and the split point once the session at `removed`
// left the list of `remaining` sessions: later indices move down, a split
// holding the removed session ends, a current tab on it takes its
// neighbour (the vaults when none is left).
void forget_session_index(DesktopTab& current, TerminalSplit& split, std::size_t removed, std::size_t remaining);

// Opens a local shell in a new tab (an administrator one when `elevated`)
// and shows it; a failure goes to the status line.
void open_local_session(DesktopApp& app, ui_toolkit::Ui& ui, bool elevated = false);

// Connects the selected host in a new tab and shows it; without a
// selection (or with a host the data file no longer has) the status line
// asks for one, and a start failure goes there too.
void connect_selected_host(DesktopApp& app, ui_toolkit::Ui& ui);

// Shows the selected host's running (connecting or connected) session and
// drops the password typed for its next connection; connects a new one
// when it has none or the hosts page always opens new sessions.
void open_selected_host(DesktopApp& app, ui_toolkit::Ui& ui);

// Whether the first-page request (VORLINTH_OPEN) asks for a local terminal
// tab: "local-term", or it followed by ":info", ":display" or ":workspace".
bool startup_opens_local_terminal(std::string_view request);

// Ends the session (its log stored, its worker cancelled) and removes its
// tab. Nothing for a stale index.
void close_session_by_user(DesktopApp& app, std::size_t index);

// A tab's close: asks first when the preference wants it and the session
// is live; nothing while another action waits.
void request_close_session(DesktopApp& app, std::size_t index);
// The terminal's disconnect: the same rule.
void disconnect_session_action(DesktopApp& app, std::size_t index);
// The terminal's reconnect: a live session always asks; an ended one
// reconnects at once with its retries reset.
void reconnect_session_action(DesktopApp& app, ui_toolkit::Ui& ui, std::size_t index, bool trust_new_key);

// Ctrl+Q and "끝내기": the window closes, after the same question a tab's
// close asks when sessions (or the SFTP browser's connection) are live;
// nothing while another action waits.
void request_quit(DesktopApp& app, ui_toolkit::Ui& ui);
// The window's own close (the window manager's close button, Alt+F4): held
// back, and the quit asked for as Ctrl+Q asks for it.
void take_window_close(DesktopApp& app, ui_toolkit::Ui& ui);

// The frame's pending close (the tab strip's close button), by session id.
void run_pending_close(DesktopApp& app);

}  // namespace vorlinth_desktop
