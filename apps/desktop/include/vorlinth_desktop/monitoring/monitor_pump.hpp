#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_desktop {

// A session's live SSH connection for a collector to borrow, with a clone
// of the session's token.
struct OpenSshHandle {
    vorlinth_ssh::SshCommandHandle connection;
    vorlinth_ssh::CancellationToken session_token;
};

// None once the session's token is cancelled, before its connection was
// made or after it is gone, and for a session without an SSH link (a local
// one). The link's lock is held only for the copy.
std::optional<OpenSshHandle> clone_open_ssh_handle(const vorlinth_sessions::TerminalSessionHandle& handle);

// What keeps a collector alive: the session is connected, still has its
// worker and its SSH connection is open.
struct CollectorSession {
    vorlinth_domain::Uuid id;
    bool connected = false;
    bool has_worker = false;
    bool ssh_open = false;
};
std::vector<CollectorSession> collector_sessions(std::span<const vorlinth_sessions::TerminalSession> sessions);

// The frame's monitoring pass: while history is on, each monitor's latest
// sample goes into the 24-hour history; then every monitor whose source
// session no longer keeps it has its collection token cancelled (it ends
// as Disconnected; its samples age out as usual).
void pump_monitor_state(vorlinth_monitoring::MonitoringState& monitoring, std::span<const CollectorSession> sessions);

}  // namespace vorlinth_desktop
