/*
 * Builds the state that monitoring shares, with its saved preferences brought into range, and
 * reaches a host's monitor by its id.
 */
#include "vorlinth_monitoring/monitoring_state.hpp"

#include <algorithm>

#include "vorlinth_monitoring/collector.hpp"

namespace vorlinth_monitoring {

vorlinth_desktop_prefs::MonitorConsole live_monitor_preferences(vorlinth_desktop_prefs::MonitorConsole saved) {
    // Works on the function's own copy: a saved threshold of 0 becomes 1, and 250 becomes 100.
    for (std::uint8_t* threshold : {&saved.policy.cpu, &saved.policy.memory, &saved.policy.disk})
        *threshold = std::clamp<std::uint8_t>(*threshold, 1, 100);
    return saved;
}

MonitoringState::MonitoringState(bool console_mode, vorlinth_desktop_prefs::MonitorConsole saved,
                                 std::optional<std::filesystem::path> history_folder)
    : preferences(live_monitor_preferences(std::move(saved))),
      collection_limiter(make_collection_limiter()),
      history_store(std::move(history_folder)),
      console_mode(console_mode) {}

// The map entry keeps ownership, so the pointer is good only while that entry stays. Null means
// the host has no monitor.
const MonitorHandle* MonitoringState::monitor(const vorlinth_domain::Uuid& host) const {
    const auto it = monitors.find(host);
    return it == monitors.end() ? nullptr : it->second.get();
}

// False covers both a host without a monitor and a command that could not be sent.
bool MonitoringState::send_command(const vorlinth_domain::Uuid& host, MonitorCommand command) const {
    const MonitorHandle* handle = monitor(host);
    return handle != nullptr && send_monitor_command(*handle, command);
}

}  // namespace vorlinth_monitoring
