#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_log_record.hpp"
#include "vorlinth_sessions/session_runtime_context.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_sessions {

// The host the user chose to open, as the host list shows it.
struct HostConnectRequest {
    vorlinth_domain::Uuid host_id;
    std::string name;
    std::string username;
    std::string address;
    std::uint16_t port = 22;
    // The host's terminal theme byte when the data file can't tell it.
    std::uint8_t theme_choice = 0;
};

// The session list's screens share this scrollback (the user's preference).
struct SessionScreenPrefs {
    std::size_t scrollback = 5000;
    // A reconnect keeps the screen's text above a marker.
    bool keep_history = false;
};

// An SSH session's connection text, shown below its title:
// "user@address:port", an IPv6 address in brackets ("user@[::1]:22").
std::string ssh_connection_text(std::string_view username, std::string_view address, std::uint16_t port);

// Opens an SSH terminal on the host: the worker starts, the session is
// appended (connecting, titled with the host's name, "user@address:port"
// below it, the host's effective terminal theme) and the host goes to the
// front of the recent hosts. The new session's index.
std::expected<std::size_t, SessionsError> connect_host_terminal(std::vector<TerminalSession>& sessions,
                                                                std::vector<vorlinth_domain::Uuid>& recent_hosts,
                                                                std::shared_ptr<GuiContext> gui,
                                                                const SessionRuntimeContext& context,
                                                                const HostConnectRequest& request,
                                                                SessionScreenPrefs prefs);

// Opens a local shell, an administrator one when asked or when this
// process already runs elevated ("관리자 터미널", else "로컬"). The new
// session's index.
std::expected<std::size_t, SessionsError> open_local_terminal(std::vector<TerminalSession>& sessions,
                                                              std::shared_ptr<GuiContext> gui,
                                                              const SessionRuntimeContext& context, bool as_admin,
                                                              SessionScreenPrefs prefs);

// Starts a new run of the session at `index` on a new worker, its screen
// reset (keeping its text when the preference asks; a blank screen is
// rebuilt from `previous_log`, the log of the run that just ended). Nothing
// for a stale index, or an SSH session without a data file. The reconnect
// attempts are kept for the lifecycle to count. A run that failed because
// the server refused a hop's password asks for that password again (only
// the user reconnects such a run: it is never retried by itself).
std::expected<void, SessionsError> reconnect_session(std::vector<TerminalSession>& sessions,
                                                     std::shared_ptr<GuiContext> gui,
                                                     const SessionRuntimeContext& context, std::size_t index,
                                                     const std::optional<SessionLogRecord>& previous_log,
                                                     SessionScreenPrefs prefs);

}  // namespace vorlinth_sessions
