// Host monitoring's share of the frame: samples into the history, dead
// collectors out.
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"

#include <algorithm>

namespace vorlinth_desktop {

// Feeds the monitors' latest samples into the history and cancels collectors whose source session
// can no longer carry them. collector_sessions reduces the terminal sessions to a few flags, using
// clone_open_ssh_handle as the probe for an open link, and pump_monitor_state checks every monitor
// against that list.
std::optional<OpenSshHandle> clone_open_ssh_handle(const vorlinth_sessions::TerminalSessionHandle& handle) {
    if (!handle.ssh_link || handle.cancel.is_cancelled()) return std::nullopt;
    auto connection = handle.ssh_link->get();
    if (!connection) return std::nullopt;
    return OpenSshHandle{std::move(*connection), handle.cancel};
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

void pump_monitor_state(vorlinth_monitoring::MonitoringState& monitoring, std::span<const CollectorSession> sessions) {
    // The preference gates recording only; the check on the collectors below runs either way.
    if (monitoring.preferences.history) {
        for (const auto& [host, handle] : monitoring.monitors)
            if (auto sample = vorlinth_monitoring::read_latest_raw_snapshot(*handle))
                monitoring.history_store.record_monitor_sample(host, *sample);
    }
    for (const auto& [host, handle] : monitoring.monitors) {
        // All conditions must hold for the session the monitor was started from. A closed session
        // has no entry and so counts as lost, and an empty list cancels every collector.
        const bool kept = std::ranges::any_of(sessions, [&](const CollectorSession& s) {
            return s.id == handle->source_session && s.connected && s.has_worker && s.ssh_open;
        });
        if (!kept) handle->collector_token.cancel();
    }
}

}  // namespace vorlinth_desktop
