#include "vorlinth_desktop/sessions/session_names.hpp"

#include <algorithm>

#include "vorlinth_sessions/session_opening.hpp"

namespace vorlinth_desktop {

void name_host_session(vorlinth_sessions::TerminalSession& session, const vorlinth_domain::Host& host) {
    session.title = host.name;
    // A run's start time is set when a worker starts; a remembered tab's
    // record has none until its first run.
    session.subtitle = session.started_at_ms != 0
                           ? vorlinth_sessions::ssh_connection_text(host.username, host.address, host.port)
                           : host.address;
}

void follow_host_records(std::vector<vorlinth_sessions::TerminalSession>& sessions,
                         std::span<const vorlinth_domain::Host> hosts) {
    for (auto& session : sessions) {
        if (session.is_local || !session.host_id) continue;
        const auto host = std::ranges::find(hosts, *session.host_id, &vorlinth_domain::Host::id);
        if (host != hosts.end()) name_host_session(session, *host);
    }
}

}  // namespace vorlinth_desktop
