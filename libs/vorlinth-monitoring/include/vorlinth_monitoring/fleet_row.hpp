#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_monitoring {

struct MonitoringState;

// Why a server needs attention, one byte; Cpu, Memory and Disk share their
// values with the table's columns of the same metric.
enum class AttentionReason : std::uint8_t {
    CollectionError = 0,
    Delayed = 1,
    PartialMetrics = 2,
    Cpu = 3,
    Memory = 4,
    Disk = 5,
};

// The Korean source text ("CPU" and "RAM" stay untranslated).
std::string_view attention_reason_source_label(AttentionReason reason);

// A sample older than this is old: the row is Delayed or stale.
inline constexpr std::chrono::seconds kFleetFreshAge{15};

// One server of the fleet page for one frame, rebuilt every frame and
// never stored.
struct FleetRow {
    std::optional<double> cpu_percent;
    std::optional<double> memory_percent;
    std::optional<double> disk_percent;
    // Received and sent bytes per second over every interface.
    std::optional<std::pair<double, double>> network;
    std::string name;
    std::string address;
    std::string group_name;
    std::vector<std::string> tags;
    vorlinth_domain::Uuid host_id;
    std::optional<vorlinth_domain::Uuid> group;
    bool connected = false;
    // Not connected because an attempt failed: a session of the host failed
    // and none of it is connecting or connected.
    bool connection_failed = false;
    // Ascending, each reason once.
    std::vector<AttentionReason> attention;
    // "Windows", "Linux", "macOS" or empty.
    std::string os;
    std::optional<MonitorClock::duration> age;
    bool stale = false;
    bool healthy = false;
    vorlinth_desktop_prefs::Status status = vorlinth_desktop_prefs::Status::Offline;
};

// What the row of one host is built from besides the host itself: the
// group list, whether a terminal session to it is connected, a copy of its
// monitor's state (none without a monitor), the live thresholds (already
// forced into 1..100), the frame's clock reading, and the translated text
// for "no group".
struct FleetRowInputs {
    std::span<const vorlinth_domain::Group> groups;
    bool connected = false;
    bool connection_failed = false;
    const MonitorSnapshot* monitor = nullptr;
    vorlinth_desktop_prefs::MonitorPolicy policy;
    MonitorClock::time_point now;
    std::string_view no_group_text;
};

FleetRow build_fleet_row(const vorlinth_domain::Host& host, const FleetRowInputs& inputs);

// Whether some session of the list targets `host` and is connected.
bool host_session_connected(std::span<const vorlinth_sessions::TerminalSession> sessions,
                            const vorlinth_domain::Uuid& host);
// Whether a session of `host` failed and none of it is connecting or
// connected: the last attempt to reach it failed.
bool host_connection_failed(std::span<const vorlinth_sessions::TerminalSession> sessions,
                            const vorlinth_domain::Uuid& host);

// The OS family of a probe's os text: "Windows", "Linux", "macOS" or empty.
std::string fleet_os_family(std::string_view os);

// One row per host in the list's order, each monitor read once under its
// lock, with one clock reading for all of them.
std::vector<FleetRow> build_fleet_rows(std::span<const vorlinth_domain::Host> hosts,
                                       std::span<const vorlinth_domain::Group> groups,
                                       std::span<const vorlinth_sessions::TerminalSession> sessions,
                                       const MonitoringState& monitoring, MonitorClock::time_point now,
                                       vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_monitoring
