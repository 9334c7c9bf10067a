#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/history_lines.hpp"
#include "vorlinth_sessions/reconnect_history.hpp"
#include "vorlinth_sessions/reconnect_schedule.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/transcript.hpp"
#include "vorlinth_terminal/query_scanner.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_sessions {

enum class SessionState : std::uint8_t { Connecting = 0, Connected = 1, Closed = 2, Failed = 3 };

inline constexpr std::size_t forward_notice_limit = 20;
inline constexpr std::uint16_t session_screen_rows = 36;
inline constexpr std::uint16_t session_screen_cols = 120;

// The screen's side of one terminal session across its runs: what the
// worker reported, the screen it drew on, and what the session log and the
// readers of recent output keep of it.
struct TerminalSession {
    using Clock = std::chrono::steady_clock;

    TerminalSession(QueueReceiver<SessionEvent> events, TerminalSessionHandle connection, std::size_t scrollback,
                    bool is_local);

    QueueReceiver<SessionEvent> events;
    vorlinth_domain::Uuid session_id = vorlinth_domain::Uuid::new_v4();
    std::optional<vorlinth_domain::Uuid> host_id;  // SSH sessions
    vorlinth_terminal::TerminalScreen screen;
    vorlinth_terminal::TerminalQueryScanner query_scanner;
    Transcript transcript;
    HistoryLines history;
    std::optional<Clock::time_point> last_output_at;
    ReconnectState reconnect;
    std::optional<TerminalSessionHandle> connection;
    std::vector<std::string> forward_notices;  // at most forward_notice_limit
    std::optional<session_events::HostKeyPrompt> pending_host_key;
    std::optional<session_events::PasswordRequest> pending_password;
    std::optional<ConnectionFailure> last_failure;
    SessionState status = SessionState::Connecting;
    bool is_local = false;
    bool needs_decision = false;
};

// Feeds output into the screen, the transcript and the history. Queries
// that programs write (cursor position, device attributes) are answered for
// every kind of session, since an SSH or serial program waits for the reply
// just as a local one does; the error is that of sending the reply.
std::expected<void, SessionsError> apply_session_output(TerminalSession& session, std::span<const std::byte> bytes,
                                                        bool recording, TerminalSession::Clock::time_point now);

// "\r\n", then `notice` dim grey between brackets, then "\r\n".
std::string dim_notice_line(std::string_view notice);

// The run ended with the shell's exit status: the dim closing line, the
// connection dropped (which cancels the worker).
void apply_session_closed(TerminalSession& session, std::uint32_t exit_status);

// `Connecting` and `Connected` from the worker.
void apply_session_connecting(TerminalSession& session);
void apply_session_connected(TerminalSession& session, TerminalSession::Clock::time_point now);

// The run failed: the error line goes to the transcript only (the screen's
// overlay shows the failure), the connection is dropped and the next
// automatic attempt is scheduled where the failure allows one.
void apply_session_failed(TerminalSession& session, ConnectionFailure failure, bool auto_reconnect, bool recording,
                          TerminalSession::Clock::time_point now);

// The sessions whose automatic reconnect has come: no connection and a
// reconnect time not later than `now`, in list order.
std::vector<std::size_t> sessions_due_for_reconnect(const std::vector<TerminalSession>& sessions,
                                                    TerminalSession::Clock::time_point now);

// Starts a new run on the session's new worker. Events still queued by the
// old worker are never read: the session reads only the new channel. The
// reconnect attempts are kept; the lifecycle counts them.
void restart_session_run(TerminalSession& session, QueueReceiver<SessionEvent> events,
                         TerminalSessionHandle connection);

// Gives the session a new, empty screen of the same size for its next run.
// With `keep_history`, the old screen's text (or, when it was blank, the
// previous run's log as plain text) is carried over below a marker made of
// `marker_word` (the translated "reconnect").
void reset_screen_for_reconnect(TerminalSession& session, std::size_t scrollback, bool keep_history,
                                std::optional<std::string_view> previous_log_text, std::string_view marker_word);

}  // namespace vorlinth_sessions
