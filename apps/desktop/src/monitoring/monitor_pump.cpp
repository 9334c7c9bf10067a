// Host monitoring's share of the frame: samples in, dead collectors out.
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"

#include <algorithm>

namespace vorlinth_desktop {

std::optional<vorlinth_ssh::SshCommandHandle> clone_open_ssh_handle(const vorlinth_sessions::TerminalSessionHandle& handle) {
    if (!handle.ssh_link) return std::nullopt;
    return handle.ssh_link->get();
}

std::vector<CollectorSession> collector_sessions(std::span<const vorlinth_sessions::TerminalSession> sessions) {
    std::vector<CollectorSession> out;
    out.reserve(sessions.size());
    for (const auto& s : sessions) {
        out.push_back({.id = s.session_id,
                       .connected = s.status == vorlinth_sessions::SessionState::Connected,
                       .has_worker = s.connection.has_value(),
                       // The handle only serves as the test; it goes at once.
                       .ssh_open = s.connection && clone_open_ssh_handle(*s.connection).has_value()});
    }
    return out;
}

void pump_monitor_state(MonitoringService& monitoring, std::span<const CollectorSession> sessions) {
    const auto entries = monitoring.entries();
    if (monitoring.sampling()) {
        for (const auto& entry : entries)
            if (auto snapshot = monitoring.read_latest_raw_snapshot(entry.host))
                monitoring.record_monitor_sample(entry.host, *snapshot);
    }
    for (const auto& entry : entries) {
        const bool kept = std::any_of(sessions.begin(), sessions.end(), [&](const CollectorSession& s) {
            return s.id == entry.session && s.connected && s.has_worker && s.ssh_open;
        });
        if (!kept) monitoring.cancel_collector(entry.host);
    }
}

}  // namespace vorlinth_desktop
