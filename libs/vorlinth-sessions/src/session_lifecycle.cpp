#include "vorlinth_sessions/session_lifecycle.hpp"

#include <type_traits>
#include <utility>

#include "vorlinth_sessions/session_log.hpp"

namespace vorlinth_sessions {

namespace {

TerminalSession::Clock::time_point lifecycle_now(const LifecycleSettings& settings) {
    return settings.plan.clock ? settings.plan.clock() : TerminalSession::Clock::now();
}

void apply_output_event(TerminalSession& session, std::span<const std::byte> bytes, const LifecycleSettings& settings,
                        SessionNoticeSink& notices) {
    auto sent = apply_session_output(session, bytes, settings.recording, lifecycle_now(settings));
    if (!sent) {
        notices.reply_failed(session, sent.error());
    }
}

// A local shell's events say nothing about a remote host.
OsLabels* ssh_os_labels(const TerminalSession& session, const LifecycleSettings& settings) {
    return !session.is_local && session.host_id ? settings.os_labels : nullptr;
}

// A password the user already gave for this host goes straight back; one the
// worker no longer waits for is wiped as the SecretString is dropped.
void answer_password_request(TerminalSession& session, session_events::PasswordRequest request,
                             const LifecycleSettings& settings) {
    auto* store = settings.one_use_passwords;
    if (store) {
        if (auto found = store->find(request.host_id); found != store->end()) {
            auto password = std::move(found->second);
            store->erase(found);
            request.reply.send(std::optional<vorlinth_ssh::SecretString>(std::move(password)));
            return;
        }
    }
    session.pending_password = std::move(request);
}

}  // namespace

void apply_session_event(TerminalSession& session, SessionEvent event, const LifecycleSettings& settings,
                         SessionNoticeSink& notices, LifecycleOutcome& outcome) {
    namespace ev = session_events;
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::Connecting>) {
                apply_session_connecting(session);
            } else if constexpr (std::is_same_v<E, ev::HostKeyPrompt>) {
                session.pending_host_key = std::move(e);
                session.reconnect.reconnect_at.reset();
            } else if constexpr (std::is_same_v<E, ev::PasswordRequest>) {
                answer_password_request(session, std::move(e), settings);
                session.reconnect.reconnect_at.reset();
            } else if constexpr (std::is_same_v<E, ev::ServerIdentification>) {
                if (auto* labels = ssh_os_labels(session, settings)) {
                    remote_os_label(*labels, *session.host_id, classify_remote_os(e.line));
                }
            } else if constexpr (std::is_same_v<E, ev::OsProbeOutput>) {
                if (auto* labels = ssh_os_labels(session, settings)) {
                    store_probe_os(*labels, *session.host_id, detect_remote_os_from_probe(e.text));
                }
            } else if constexpr (std::is_same_v<E, ev::ForwardFailed>) {
                if (session.forward_notices.size() < forward_notice_limit) {
                    session.forward_notices.push_back(e.name + ": " + e.message);
                }
            } else if constexpr (std::is_same_v<E, ev::Connected>) {
                session.pending_password.reset();
                session.pending_host_key.reset();
                apply_session_connected(session, lifecycle_now(settings));
            } else if constexpr (std::is_same_v<E, ev::Output> || std::is_same_v<E, ev::PacedOutput>) {
                apply_output_event(session, e.bytes, settings, notices);
            } else if constexpr (std::is_same_v<E, ev::Closed>) {
                session.pending_password.reset();
                session.pending_host_key.reset();
                apply_session_closed(session, e.exit_status, e.notice);
                outcome.log_recorded |=
                    record_session_event(settings.vault, session, true, e.exit_status, "session closed");
            } else if constexpr (std::is_same_v<E, ev::Failed>) {
                session.pending_password.reset();
                session.pending_host_key.reset();
                notices.session_failed(session, e.failure);
                apply_session_failed(session, std::move(e.failure), settings.auto_reconnect, settings.recording,
                                     lifecycle_now(settings));
                outcome.log_recorded |= record_session_event(settings.vault, session, false, 0, "connection error");
                ++outcome.failures;
            } else if constexpr (std::is_same_v<E, ev::StoreUnreachable>) {
                notices.store_unreachable(session, e.reason);
            }
        },
        event);
}

namespace {

void apply_held_events(std::vector<TerminalSession>& sessions, const LifecycleSettings& settings,
                       SessionNoticeSink& notices, LifecycleOutcome& outcome) {
    for (auto& session : sessions) {
        if (!session.held_event) continue;
        auto event = *std::exchange(session.held_event, std::nullopt);
        ++outcome.events;
        apply_session_event(session, std::move(event), settings, notices, outcome);
    }
}

std::optional<std::span<const std::byte>> output_bytes(const SessionEvent& event) {
    if (const auto* output = std::get_if<session_events::Output>(&event))
        return std::span<const std::byte>(output->bytes);
    if (const auto* paced = std::get_if<session_events::PacedOutput>(&event))
        return std::span<const std::byte>(paced->bytes);
    return std::nullopt;
}

// Whether the session stopped at a limit (more may be waiting).
bool parse_one_session(TerminalSession& session, const LifecycleSettings& settings, SessionNoticeSink& notices,
                       LifecycleOutcome& outcome) {
    if (session.held_event) return false;
    std::size_t taken = 0;
    std::size_t output = 0;
    while (taken < drain_event_limit && output <= drain_output_limit) {
        auto event = session.events.try_receive();
        if (!event) return false;
        ++taken;
        ++outcome.events;
        const auto bytes = output_bytes(*event);
        if (!bytes) {
            session.held_event = std::move(*event);
            ++outcome.held;
            return false;
        }
        output += bytes->size();
        apply_output_event(session, *bytes, settings, notices);
    }
    return true;
}

}  // namespace

LifecycleOutcome parse_session_output(std::vector<TerminalSession>& sessions, std::size_t& rotating_start,
                                      const LifecycleSettings& settings, SessionNoticeSink& notices) {
    LifecycleOutcome outcome;
    outcome.more_pending = visit_sessions(sessions.size(), rotating_start, settings.plan, [&](std::size_t index) {
        return parse_one_session(sessions[index], settings, notices, outcome);
    });
    return outcome;
}

LifecycleOutcome poll_session_lifecycle(std::vector<TerminalSession>& sessions, std::size_t& rotating_start,
                                        const LifecycleSettings& settings, SessionNoticeSink& notices) {
    LifecycleOutcome outcome;
    if (settings.output_parsed_apart) {
        apply_held_events(sessions, settings, notices, outcome);
        return outcome;
    }
    outcome.more_pending = visit_sessions(sessions.size(), rotating_start, settings.plan, [&](std::size_t index) {
        auto& session = sessions[index];
        bool stopped_at_limit = false;
        std::vector<SessionEvent> events;
        if (settings.plan.budgeted) {
            auto drained = drain_session_events(session.events);
            events = std::move(drained.events);
            stopped_at_limit = drained.stopped_at_limit;
        } else {
            events = drain_all_session_events(session.events);
        }
        outcome.events += events.size();
        for (auto& event : events) {
            apply_session_event(session, std::move(event), settings, notices, outcome);
        }
        return stopped_at_limit;
    });
    return outcome;
}

}  // namespace vorlinth_sessions
