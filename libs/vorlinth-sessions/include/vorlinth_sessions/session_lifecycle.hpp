#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "vorlinth_sessions/remote_os.hpp"
#include "vorlinth_sessions/session_drain.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// Where the poll reports what the user should hear about; the desktop turns
// these into toasts.
class SessionNoticeSink {
public:
    virtual ~SessionNoticeSink() = default;
    // A run failed; one notice per session (a newer one replaces the older).
    virtual void session_failed(const TerminalSession& session, const ConnectionFailure& failure) = 0;
    // A query reply could not reach the session's input.
    virtual void reply_failed(const TerminalSession& session, const SessionsError& error) = 0;
    // A run found no credential store to read its stored secrets from and
    // asked for them instead; `reason` is the store client's text. Sinks
    // that have nobody to tell ignore it.
    virtual void store_unreachable(const TerminalSession& session, const std::string& reason) {
        (void)session;
        (void)reason;
    }
};

struct LifecycleSettings {
    SessionVisitPlan plan;  // budgeted each frame; the full drain for the session-logs page
    bool auto_reconnect = false;
    bool recording = false;
    // Where ended runs' logs go; none stores nothing.
    const vorlinth_vault_service::VaultService* vault = nullptr;
    // The hosts' OS labels that SSH sessions' identification and probe
    // results update; none leaves them alone.
    OsLabels* os_labels = nullptr;
    // Passwords the user typed for one connection attempt, by host id: a
    // matching request takes its entry instead of asking again.
    std::map<vorlinth_domain::Uuid, vorlinth_ssh::SecretString>* one_use_passwords = nullptr;
    // A parser thread takes the output (`parse_session_output`): the poll
    // applies the events it held and reads no queue itself.
    bool output_parsed_apart = false;
};

struct LifecycleOutcome {
    bool more_pending = false;
    // How many events the poll took: none leaves every screen as it was.
    std::size_t events = 0;
    // Some ended run's log was stored: the caller saves its view of the data.
    bool log_recorded = false;
    std::size_t failures = 0;
    // Events held for the window's thread (`parse_session_output`).
    std::size_t held = 0;
};

// Applies one event to its session.
void apply_session_event(TerminalSession& session, SessionEvent event, const LifecycleSettings& settings,
                         SessionNoticeSink& notices, LifecycleOutcome& outcome);

// Takes and applies the sessions' pending events within the plan; with
// `output_parsed_apart`, only the events a parser thread held.
LifecycleOutcome poll_session_lifecycle(std::vector<TerminalSession>& sessions, std::size_t& rotating_start,
                                        const LifecycleSettings& settings, SessionNoticeSink& notices);

// One round of the parser thread, within the same plan and per-session limits
// as the poll (at most drain_event_limit events and about drain_output_limit
// bytes a session, the budget between sessions), so a flood in one session
// neither starves the others nor keeps the window waiting for the lock
// longer than one round. Applies Output and PacedOutput events; the first
// other event is held on its session for the window's poll, and that
// session is passed over until the poll applied it. `notices` hears only of
// replies that could not be sent.
LifecycleOutcome parse_session_output(std::vector<TerminalSession>& sessions, std::size_t& rotating_start,
                                      const LifecycleSettings& settings, SessionNoticeSink& notices);

}  // namespace vorlinth_sessions
