#include "vorlinth_sessions/session_log.hpp"

#include <algorithm>
#include <utility>

#include "vorlinth_sessions/session_drain.hpp"

namespace vorlinth_sessions {

namespace {

std::string transcript_text(Transcript& transcript) {
    const std::vector<std::byte> bytes = transcript.take();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A receiver whose sender is already gone: reads nothing, ever.
QueueReceiver<SessionEvent> closed_event_receiver() {
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    return std::move(receiver);
}

}  // namespace

std::optional<SessionLogRecord> TerminalSession::finish(std::string_view reason, bool recording) {
    // The worker is stopped before anything is drained and only what was
    // queued by then is taken: a running worker refills the queue as fast as
    // it is drained, so draining first could go on without end.
    connection.reset();
    // A run that ended on its own but whose end was not yet read is logged
    // as that end, not as the action that came after it; the last closing
    // event decides, and a closed event's exit status stays either way.
    std::string ended_because(reason);
    std::optional<std::uint32_t> exit_code;
    auto queued = events.close_and_take();
    // An event a parser thread held came before everything still queued.
    if (held_event) queued.insert(queued.begin(), *std::exchange(held_event, std::nullopt));
    for (auto& event : queued) {
        if (auto* output = std::get_if<session_events::Output>(&event)) {
            transcript.append(output->bytes, recording);
        } else if (auto* paced = std::get_if<session_events::PacedOutput>(&event)) {
            transcript.append(paced->bytes, recording);
        } else if (auto* closed = std::get_if<session_events::Closed>(&event)) {
            ended_because = "session closed";
            exit_code = closed->exit_status;
        } else if (std::holds_alternative<session_events::Failed>(event)) {
            ended_because = "connection error";
        }
    }
    if (!recording) {
        // Nothing is kept of a run that is not recorded, and it has no log
        // left to hand out.
        transcript.append({}, false);
        log_pending = false;
        return std::nullopt;
    }
    if (is_local || !host_id || !log_pending) {
        return std::nullopt;
    }
    log_pending = false;
    const std::uint64_t now = vorlinth_vault_service::now_unix_ms();
    // A clock set back during the run must not lose the log.
    return SessionLogRecord{.host_id = *host_id,
                            .started_at_ms = std::min(started_at_ms, now),
                            .ended_at_ms = now,
                            .exit_code = exit_code,
                            .reason = std::move(ended_because),
                            .content = transcript_text(transcript)};
}

bool record_session_event(const vorlinth_vault_service::VaultService* vault, TerminalSession& session,
                          bool with_exit_status, std::uint32_t exit_status, std::string_view reason) {
    if (session.is_local || !session.host_id || !vault) {
        return false;
    }
    session.log_pending = false;
    const std::string content = transcript_text(session.transcript);
    const std::uint64_t now = vorlinth_vault_service::now_unix_ms();
    const auto stored = vault->append_session_log(*session.host_id, std::min(session.started_at_ms, now), now,
                                                  with_exit_status ? std::optional(exit_status) : std::nullopt,
                                                  std::string(reason), content);
    return stored && stored->has_value() && (*stored)->kept;
}

std::optional<SessionLogRecord> close_session_connection(TerminalSession& session, std::string_view notice,
                                                         std::string_view reason, bool recording) {
    if (session.is_local || !session.connection) {
        return std::nullopt;
    }
    std::optional<TerminalSessionHandle> taken = std::move(session.connection);
    session.connection.reset();
    taken->cancel.cancel();
    session.events = closed_event_receiver();
    session.status = SessionState::Closed;
    session.last_output_at.reset();
    session.reconnect.reconnect_at.reset();
    session.pending_password.reset();
    session.pending_host_key.reset();
    session.reconnect.connected_at.reset();
    session.screen.feed(dim_notice_line(notice));
    return session.finish(reason, recording);
}

}  // namespace vorlinth_sessions
