/*
 * Keeps a terminal session's state in step with its connection: connecting, connected, failed and
 * closed each have a function that updates the status and the timers together. Output goes to the
 * screen, the transcript and the trigger lines, and answers to terminal queries go back over the
 * connection. After a failure a reconnect may be scheduled; sessions_due_for_reconnect finds such
 * sessions, restart_session_run gives one a new connection and event queue, and
 * reset_screen_for_reconnect swaps its screen.
 */
#include "vorlinth_sessions/terminal_session.hpp"

#include <fmt/format.h>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_sessions {

TerminalSession::TerminalSession(QueueReceiver<SessionEvent> events, TerminalSessionHandle connection,
                                 std::size_t scrollback, bool is_local)
    : events(std::move(events)),
      screen(session_screen_rows, session_screen_cols, scrollback),
      connection(std::move(connection)),
      is_local(is_local) {}

TerminalSession::TerminalSession(std::string title)
    // The sender is dropped at once: the queue is finished from the start.
    : events(session_event_channel().second),
      title(std::move(title)),
      screen(session_screen_rows, session_screen_cols, record_scrollback_lines),
      status(SessionState::Connected),
      is_local(true),
      // There was no run, so there is no log to store.
      log_pending(false) {
    // The parameter of the same name has been moved from by now, so the member is read through
    // this.
    subtitle = fmt::format("deploy@{}:22", this->title);
}

TerminalSession::TerminalSession(TerminalSession&&) = default;
TerminalSession& TerminalSession::operator=(TerminalSession&&) noexcept = default;
TerminalSession::~TerminalSession() = default;

// The only error returned is that of the send at the end. By then the transcript and the output
// lines already hold the bytes, so the same chunk must not be applied again after an error.
std::expected<void, SessionsError> apply_session_output(TerminalSession& session, std::span<const std::byte> bytes,
                                                        bool recording, TerminalSession::Clock::time_point now) {
    if (!bytes.empty()) {
        session.last_output_at = now;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string replies = vorlinth_terminal::answer_terminal_queries(session.query_scanner, session.screen, text);
    // Called for an empty chunk too: with recording off, append clears what was kept.
    session.transcript.append(bytes, recording);
    vorlinth_triggers::feed_output_lines(session.output_lines, bytes);
    if (replies.empty() || !session.connection) {
        return {};
    }
    const auto reply_bytes = std::as_bytes(std::span(replies.data(), replies.size()));
    return send_session_input(*session.connection, InputChunk(reply_bytes.begin(), reply_bytes.end()));
}

// Gives the notice a gray line of its own: "bye" comes out as [bye], and the reset code keeps the
// color from reaching later text.
std::string dim_notice_line(std::string_view notice) {
    return fmt::format("\r\n\x1b[90m[{}]\x1b[0m\r\n", notice);
}

// Clearing reconnect_at keeps a closed session out of sessions_due_for_reconnect. The notice goes
// to the screen only, not to the transcript.
void apply_session_closed(TerminalSession& session, std::uint32_t exit_status, std::string_view notice) {
    session.status = SessionState::Closed;
    session.last_output_at.reset();
    session.reconnect.reconnect_at.reset();
    session.screen.feed(dim_notice_line(notice.empty() ? vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                                                      "세션 종료 ({0}).", exit_status)
                                                       : std::string(notice)));
    session.connection.reset();
    session.reconnect.connected_at.reset();
}

void apply_session_connecting(TerminalSession& session) {
    session.status = SessionState::Connecting;
    session.last_output_at.reset();
}

void apply_session_connected(TerminalSession& session, TerminalSession::Clock::time_point now) {
    session.status = SessionState::Connected;
    session.reconnect.connected_at = now;
    session.reconnect.reconnect_at.reset();
}

void apply_session_failed(TerminalSession& session, ConnectionFailure failure, bool auto_reconnect, bool recording,
                          TerminalSession::Clock::time_point now) {
    session.status = SessionState::Failed;
    session.last_output_at.reset();
    session.needs_decision = failure.needs_decision;
    // Unlike the notice of a close, this line goes to the transcript and is not fed to the screen
    // here.
    const std::string line = fmt::format("\r\nError: {}\r\n", failure.message);
    session.transcript.append(std::as_bytes(std::span(line.data(), line.size())), recording);
    // Reads the failure, so it has to run before the move below.
    schedule_reconnect_after_failure(session.reconnect, failure,
                                     {.auto_reconnect = auto_reconnect, .is_local = session.is_local}, now);
    session.last_failure = std::move(failure);
    session.connection.reset();
}

// Returns ascending indices, which hold only until the vector is changed.
std::vector<std::size_t> sessions_due_for_reconnect(const std::vector<TerminalSession>& sessions,
                                                    TerminalSession::Clock::time_point now) {
    std::vector<std::size_t> due;
    for (std::size_t index = 0; index < sessions.size(); ++index) {
        const auto& session = sessions[index];
        // A time equal to now is due. A session that still has a connection is skipped even if its
        // time has passed.
        if (!session.connection && session.reconnect.reconnect_at && *session.reconnect.reconnect_at <= now) {
            due.push_back(index);
        }
    }
    return due;
}

// The old run's transcript is discarded here, so a log still to be stored has to be taken first.
// The screen is left alone.
void restart_session_run(TerminalSession& session, QueueReceiver<SessionEvent> events,
                         TerminalSessionHandle connection) {
    session.connection.reset();
    session.connection.emplace(std::move(connection));
    session.events = std::move(events);
    session.held_event.reset();
    // A query cut off at the end of the old run must not join up with the new run's first bytes.
    session.query_scanner = {};
    session.status = SessionState::Connecting;
    session.last_output_at.reset();
    session.needs_decision = false;
    session.pending_host_key.reset();
    session.pending_password.reset();
    session.last_failure.reset();
    session.reconnect.reconnect_at.reset();
    session.transcript = {};
    session.log_pending = true;
    session.started_at_ms = vorlinth_vault_service::now_unix_ms();
}

namespace {

std::string whole_screen_text(const vorlinth_terminal::TerminalScreen& screen) {
    const vorlinth_terminal::LinePosition start{screen.first_line(), 0};
    const vorlinth_terminal::LinePosition end{screen.end_line() - 1, screen.cols()};
    return screen.text_between(start, end).value_or(std::string{});
}

}  // namespace

void reset_screen_for_reconnect(TerminalSession& session, std::size_t scrollback, bool keep_history,
                                std::optional<std::string_view> previous_log_text, std::string_view marker_word) {
    std::optional<std::string> carried;
    // The old screen has to be read before it is replaced below. Without keep_history not even the
    // marker is shown.
    if (keep_history) {
        carried =
            reconnect_carry_over(whole_screen_text(session.screen), previous_log_text, reconnect_marker(marker_word));
    }
    // Keeps the current rows and columns, which need not be the starting size.
    session.screen = vorlinth_terminal::TerminalScreen(session.screen.rows(), session.screen.cols(), scrollback);
    if (carried) {
        session.screen.feed(*carried);
    }
}

}  // namespace vorlinth_sessions
