#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/engine_session.hpp"
#include "vorlinth_triggers/trigger_clock.hpp"

namespace vorlinth_triggers {

// One sample of a host monitor as the triggers read it.
struct MonitorSample {
    Instant taken_at;
    std::optional<double> cpu_percent;
    struct Memory {
        std::uint64_t total = 0;
        std::uint64_t available = 0;
    };
    std::optional<Memory> memory;
    struct FileSystem {
        std::uint64_t total = 0;
        std::uint64_t available = 0;
    };
    std::vector<FileSystem> file_systems;
    // Bytes per second, per network interface.
    struct Interface {
        std::optional<double> receive;
        std::optional<double> transmit;
    };
    std::vector<Interface> interfaces;
};

// What `read_monitor_snapshot` copies of a host's monitor.
struct MonitorSnapshot {
    bool collecting = false;  // the one status in which metrics count
    std::optional<MonitorSample> latest;
    std::vector<MonitorSample> recent;  // in the monitor's order
};

// The monitors by host. A host without one has no metrics and counts as not
// collecting.
class MonitorSource {
public:
    virtual ~MonitorSource() = default;
    virtual std::optional<MonitorSnapshot> read_monitor_snapshot(const vorlinth_domain::Uuid& host) const = 0;
};

// No host is monitored.
class NoMonitors final : public MonitorSource {
public:
    std::optional<MonitorSnapshot> read_monitor_snapshot(const vorlinth_domain::Uuid&) const override {
        return std::nullopt;
    }
};

struct StateColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const StateColor&, const StateColor&) = default;
};

// One open session's figures; every metric is absent without a fresh sample
// of a collecting monitor.
struct SessionMetricsRow {
    std::optional<double> cpu;
    std::optional<double> memory;    // percent in use
    std::optional<double> receive;   // bytes per second, all interfaces
    std::optional<double> transmit;  // bytes per second, all interfaces
    std::optional<double> disk;      // the fullest file system, percent
    std::string title;
    std::vector<double> receive_history;
    std::string state_label;  // translated
    StateColor state_color;
    bool live = false;  // connecting or connected
    bool has_snapshot = false;  // the host's monitor answered, fresh or not
};

// A sample of 16 whole seconds or more is stale.
inline constexpr std::uint64_t kFreshSampleSeconds = 15;

// The connection state as the rows show it: the catalogue key ("연결 중",
// "연결됨", "닫힘", "실패") and its colour.
std::string_view connection_state_label(ConnectionState state);
StateColor connection_state_color(ConnectionState state);

// One row per session, in session order, from each host's monitor at `now`.
std::vector<SessionMetricsRow> collect_session_metrics(std::span<const EngineSession> sessions,
                                                       const MonitorSource& monitors, Instant now);

}  // namespace vorlinth_triggers
