#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_page_state.hpp"
#include "vorlinth_monitoring/history_store.hpp"
#include "vorlinth_monitoring/host_monitor.hpp"
#include "vorlinth_sessions/semaphore.hpp"

namespace vorlinth_monitoring {

// The live console preferences: the saved ones with each warning threshold
// clamped to 1..100 (the record as read is kept apart until the next save
// writes these).
vorlinth_desktop_prefs::MonitorConsole live_monitor_preferences(vorlinth_desktop_prefs::MonitorConsole saved);

// The application's one monitoring record, on the GUI thread: the host
// monitors, the shared collection limiter, the chosen sources, the open
// monitoring tabs, the history and the console choice.
struct MonitoringState {
    MonitoringState(bool console_mode, vorlinth_desktop_prefs::MonitorConsole saved,
                    std::optional<std::filesystem::path> history_folder = monitor_history_folder());
    MonitoringState(const MonitoringState&) = delete;
    MonitoringState& operator=(const MonitoringState&) = delete;

    // The open host monitoring tabs, in the order opened; each host once.
    std::vector<vorlinth_domain::Uuid> monitor_tabs;
    vorlinth_desktop_prefs::MonitorConsole preferences;
    // At most one per host.
    std::map<vorlinth_domain::Uuid, std::unique_ptr<MonitorHandle>> monitors;
    vorlinth_sessions::Semaphore collection_limiter;
    // The session the user chose to collect a host over.
    std::map<vorlinth_domain::Uuid, vorlinth_domain::Uuid> collection_sources;
    // Borrowed by one caller at a time, on the GUI thread.
    HistoryStore history_store;
    // The dashboard's chart range; 0 is the last ten minutes.
    std::uint8_t history_range = 0;
    // The host pages show the console view instead of the dashboard.
    bool console_mode = false;
    // The fleet page's views, naming row, focus, scroll and row order.
    FleetPageState fleet;
    // The timings and clock new monitors get (tests shorten them).
    MonitorTimings timings;

    // The host's monitor, or null.
    const MonitorHandle* monitor(const vorlinth_domain::Uuid& host) const;
    // Writes a command to the host's monitor while its collection task
    // reads them; else dropped. Whether it was written.
    bool send_command(const vorlinth_domain::Uuid& host, MonitorCommand command) const;
};

}  // namespace vorlinth_monitoring
