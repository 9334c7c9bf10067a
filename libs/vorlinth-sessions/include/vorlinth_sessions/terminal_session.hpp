#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/reconnect_history.hpp"
#include "vorlinth_sessions/reconnect_schedule.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/session_log_record.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_sessions/transcript.hpp"
#include "vorlinth_terminal/query_scanner.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_triggers/output_lines.hpp"
#include "vorlinth_triggers/pending_command.hpp"

namespace vorlinth_sessions {

enum class SessionState : std::uint8_t { Connecting = 0, Connected = 1, Closed = 2, Failed = 3 };

inline constexpr std::size_t forward_notice_limit = 20;
inline constexpr std::uint16_t session_screen_rows = 36;
inline constexpr std::uint16_t session_screen_cols = 120;
// The scrollback of a record made without a run.
inline constexpr std::size_t record_scrollback_lines = 1000;

// The screen's side of one terminal session across its runs: what the
// worker reported, the screen it drew on, and what the session log and the
// readers of recent output keep of it.
struct TerminalSession {
    using Clock = std::chrono::steady_clock;

    TerminalSession(QueueReceiver<SessionEvent> events, TerminalSessionHandle connection, std::size_t scrollback,
                    bool is_local);
    // A record without a run: titled `title`, "deploy@<title>:22" below it,
    // a 36 x 120 screen with 1000 lines of scrollback, a fresh id, local,
    // connected, and an event queue no worker will ever send to. Its
    // callers (a remembered tab, a synthetic check) set what they need.
    explicit TerminalSession(std::string title);
    // Defined in one file: a session holds a screen, a transcript and
    // queues, and their moves were compiled into every object that moves one.
    TerminalSession(TerminalSession&&);
    TerminalSession& operator=(TerminalSession&&) noexcept;
    ~TerminalSession();

    // The run's log as the vault stores it; none for a local session, or
    // once the run's log was taken. Takes the output events still queued
    // (into the transcript only), ends the worker and closes the run with
    // `reason`, or with "session closed" (and the exit status) or
    // "connection error" when the run's own end was still queued.
    std::optional<SessionLogRecord> finish(std::string_view reason, bool recording);

    QueueReceiver<SessionEvent> events;
    // The first event after output that a parser thread took from `events`
    // and left for the window's thread to apply (it reaches the window's
    // state); the session's queue is read no further until it was applied.
    std::optional<SessionEvent> held_event;
    vorlinth_domain::Uuid session_id = vorlinth_domain::Uuid::new_v4();
    std::optional<vorlinth_domain::Uuid> host_id;  // SSH sessions
    std::string title;
    // "user@address:port" of an SSH session, the shell's name of a local one.
    std::string subtitle;
    // Unix milliseconds of the run's start: the session log's start.
    std::uint64_t started_at_ms = 0;
    vorlinth_terminal::TerminalScreen screen;
    vorlinth_terminal::TerminalQueryScanner query_scanner;
    Transcript transcript;
    // The output's plain lines, for the trigger engine to take each frame.
    vorlinth_triggers::OutputLineCollector output_lines;
    // The command typed at a shell prompt and not yet finished (the terminal
    // view captures it, the trigger engine releases it).
    std::optional<vorlinth_triggers::PendingCommand> pending_command;
    std::optional<Clock::time_point> last_output_at;
    ReconnectState reconnect;
    std::optional<TerminalSessionHandle> connection;
    std::vector<std::string> forward_notices;  // at most forward_notice_limit
    std::optional<session_events::HostKeyPrompt> pending_host_key;
    std::optional<session_events::PasswordRequest> pending_password;
    std::optional<ConnectionFailure> last_failure;
    SessionState status = SessionState::Connecting;
    // 0 follows the application's terminal theme; else the host's choice.
    std::uint8_t theme_choice = 0;
    bool is_local = false;
    bool elevated = false;  // local sessions
    bool needs_decision = false;
    // Shown in a window of its own instead of the main window.
    bool detached = false;
    // Sent back from the workspace to a tab of its own: the workspace's
    // filling passes it over.
    bool out_of_workspace = false;
    // The run's log is still to be stored (cleared once it was taken).
    bool log_pending = true;
};

// Feeds output into the screen, the transcript and the output lines. Queries
// that programs write (cursor position, device attributes) are answered for
// every kind of session, since an SSH or serial program waits for the reply
// just as a local one does; the error is that of sending the reply.
std::expected<void, SessionsError> apply_session_output(TerminalSession& session, std::span<const std::byte> bytes,
                                                        bool recording, TerminalSession::Clock::time_point now);

// "\r\n", then `notice` dim grey between brackets, then "\r\n".
std::string dim_notice_line(std::string_view notice);

// The run ended with the shell's exit status: the dim closing line (the
// `notice` in place of the status when there is one), the connection dropped
// (which cancels the worker).
void apply_session_closed(TerminalSession& session, std::uint32_t exit_status, std::string_view notice = {});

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
