/*
 * Builds one fleet table row per host from its stored data, its sessions and the latest reading of
 * its monitor. build_fleet_rows gathers the inputs, copying a monitor's snapshot first, and
 * build_fleet_row derives the rest in steps that lean on one another. The sample's age decides
 * what counts as old, which feeds the status, the stale flag and the attention reasons, and these
 * last two feed the healthy flag. CPU, memory and network readings that do not hold together
 * become empty instead of being corrected.
 */
#include "vorlinth_monitoring/fleet_row.hpp"

#include <cmath>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Status;

std::string_view attention_reason_source_label(AttentionReason reason) {
    switch (reason) {
        case AttentionReason::CollectionError:
            return "수집 오류";
        case AttentionReason::Delayed:
            return "갱신 지연";
        case AttentionReason::PartialMetrics:
            return "일부 지표를 사용할 수 없습니다";
        case AttentionReason::Cpu:
            return "CPU";
        case AttentionReason::Memory:
            return "RAM";
        case AttentionReason::Disk:
            return "디스크";
    }
    return "";
}

namespace {

// Memory in use, only from a reading that holds together: total above 0 and
// available not above it (other readers of a sample count such a reading as
// full; the fleet shows nothing rather than a made-up value).
std::optional<double> fleet_row_memory_percent(const RawSnapshot& snapshot) {
    if (!snapshot.memory) return std::nullopt;
    const Memory& m = *snapshot.memory;
    if (m.total == 0 || m.available > m.total) return std::nullopt;
    // 8000 in total with 2000 available gives 75. The check above rules out a division by zero and
    // a negative difference.
    return static_cast<double>(m.total - m.available) * 100.0 / static_cast<double>(m.total);
}

std::optional<double> fleet_row_cpu_percent(const MonitorSample& sample) {
    const auto& cpu = sample.cpu_percent;
    // A value out of range is dropped, not clamped, and NaN needs its own test because it fails
    // both comparisons.
    if (!cpu || !std::isfinite(*cpu) || *cpu < 0 || *cpu > 100) return std::nullopt;
    return cpu;
}

std::optional<std::pair<double, double>> fleet_row_network(const MonitorSample& sample) {
    if (sample.interface_rates.empty()) return std::nullopt;
    double received = 0;
    double sent = 0;
    for (const InterfaceRate& rate : sample.interface_rates) {
        const auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v >= 0; };
        // One interface without a usable rate voids the sum: a total of the others would look
        // complete and read too low.
        if (!usable(rate.received_per_sec) || !usable(rate.sent_per_sec)) return std::nullopt;
        received += *rate.received_per_sec;
        sent += *rate.sent_per_sec;
    }
    return std::pair{received, sent};
}

bool fleet_row_complete(const MonitorSample& sample) {
    return sample.raw_snapshot.unavailable.empty() && !sample.raw_snapshot.permission_denied;
}

// The three newest samples all hold a value at or above the threshold, each
// of the two newer ones came at most 15 s after the one before, and neither
// of them is a baseline (the oldest may be: it only anchors the first rate).
template <class Value>
bool fleet_row_sustained(const std::vector<SharedSample>& samples, std::uint8_t threshold, Value value) {
    // With a threshold of 80, samples of 80, 91 and 85 taken 10 s apart pass; a newest one of 79
    // ends it at once, as does a gap of 16 s.
    if (samples.size() < 3) return false;
    const std::size_t first = samples.size() - 3;
    for (std::size_t i = first; i < samples.size(); ++i) {
        const MonitorSample& sample = *samples[i];
        if (!fleet_row_complete(sample)) return false;
        const std::optional<double> percent = value(sample);
        if (!percent || *percent < static_cast<double>(threshold)) return false;
        // The oldest has no earlier sample to be measured against; without this line samples[i -
        // 1] would reach before the list when it holds just three.
        if (i == first) continue;
        if (sample.baseline) return false;
        if (sample.taken_at - samples[i - 1]->taken_at > kFleetFreshAge) return false;
    }
    return true;
}

// The connection outranks the monitor, so a collecting monitor on a disconnected host still shows
// Offline. A status without a case of its own, Disconnected among them, counts as Failed.
Status fleet_row_status(bool connected, const MonitorSnapshot* monitor, bool old) {
    if (!connected) return Status::Offline;
    if (monitor == nullptr) return Status::Uncollected;
    switch (monitor->collection_status) {
        case MonitorStatus::Preparing:
            return Status::Preparing;
        case MonitorStatus::Collecting:
            return old ? Status::Delayed : Status::Collecting;
        case MonitorStatus::Paused:
            return Status::Paused;
        case MonitorStatus::Stopped:
            return Status::Stopped;
        default:
            return Status::Failed;
    }
}

}  // namespace

// Looks for the family name anywhere in the text, in any ASCII case: "Debian GNU/Linux 12" gives
// Linux. A text with none of the three gives an empty family, which the "?" filter choice
// collects.
std::string fleet_os_family(std::string_view os) {
    const std::string lower = vorlinth_domain::ascii_lower(os);
    if (lower.find("windows") != std::string::npos) return "Windows";
    if (lower.find("linux") != std::string::npos) return "Linux";
    if (lower.find("macos") != std::string::npos) return "macOS";
    return {};
}

FleetRow build_fleet_row(const vorlinth_domain::Host& host, const FleetRowInputs& inputs) {
    FleetRow row;
    row.name = host.name;
    row.address = host.address;
    row.tags = host.tags;
    row.host_id = host.id;
    row.group = host.group_id;
    // The fallback stays when the host has no group or its group is not in the list.
    row.group_name = std::string(inputs.no_group_text);
    if (host.group_id)
        for (const auto& group : inputs.groups)
            if (group.id == *host.group_id) {
                row.group_name = group.name;
                break;
            }
    row.connected = inputs.connected;
    row.connection_failed = !inputs.connected && inputs.connection_failed;

    const MonitorSnapshot* monitor = inputs.monitor;
    const MonitorSample* latest = monitor != nullptr ? monitor->latest_sample.get() : nullptr;
    // A sample from after inputs.now gets no age, so it never counts as old.
    if (latest != nullptr && latest->taken_at <= inputs.now) row.age = inputs.now - latest->taken_at;
    const bool old = row.age && *row.age > kFleetFreshAge;
    row.status = fleet_row_status(row.connected, monitor, old);
    const bool collecting = monitor != nullptr && monitor->collection_status == MonitorStatus::Collecting;
    if (latest != nullptr) {
        // Unless collection is running, the last sample is history, however young it is.
        row.stale = !collecting || old;
        const RawSnapshot& snapshot = latest->raw_snapshot;
        row.cpu_percent = fleet_row_cpu_percent(*latest);
        row.memory_percent = fleet_row_memory_percent(snapshot);
        row.disk_percent = largest_disk_used_percent(snapshot);
        row.network = fleet_row_network(*latest);
        row.os = fleet_os_family(snapshot.os);
    }

    // Asked without regard to the connection, unlike the reasons below, so an offline host whose
    // monitor ended in failure still draws attention.
    if (monitor != nullptr &&
        (is_failure(monitor->collection_status) || monitor->collection_status == MonitorStatus::Disconnected))
        row.attention.push_back(AttentionReason::CollectionError);
    // The order of these pushes matters: the status cell shows the first reason.
    if (row.connected && collecting && old) row.attention.push_back(AttentionReason::Delayed);
    if (latest != nullptr && row.connected && collecting) {
        if (!fleet_row_complete(*latest)) row.attention.push_back(AttentionReason::PartialMetrics);
        // Load warnings need a current sample; an old one has already been reported as delayed.
        if (!old) {
            const auto& recent = monitor->recent_samples;
            if (fleet_row_sustained(recent, inputs.policy.cpu, fleet_row_cpu_percent))
                row.attention.push_back(AttentionReason::Cpu);
            if (fleet_row_sustained(recent, inputs.policy.memory, [](const MonitorSample& sample) {
                    return fleet_row_memory_percent(sample.raw_snapshot);
                }))
                row.attention.push_back(AttentionReason::Memory);
            // Disk use is judged on the newest sample alone, while CPU and memory must hold for
            // three.
            if (row.disk_percent && *row.disk_percent >= static_cast<double>(inputs.policy.disk))
                row.attention.push_back(AttentionReason::Disk);
        }
    }
    // All three percentages must be known: a gap is not taken for good health. The network rates
    // are not asked for.
    row.healthy = row.cpu_percent && row.memory_percent && row.disk_percent && !row.stale && row.attention.empty();
    return row;
}

bool host_session_connected(std::span<const vorlinth_sessions::TerminalSession> sessions,
                            const vorlinth_domain::Uuid& host) {
    for (const auto& session : sessions)
        if (session.host_id == host && session.status == vorlinth_sessions::SessionState::Connected) return true;
    return false;
}

bool host_connection_failed(std::span<const vorlinth_sessions::TerminalSession> sessions,
                            const vorlinth_domain::Uuid& host) {
    using vorlinth_sessions::SessionState;
    bool failed = false;
    for (const auto& session : sessions) {
        if (session.host_id != host) continue;
        // A live or pending session overrules failures found before or after it: Failed followed
        // by Connecting gives false.
        if (session.status == SessionState::Connecting || session.status == SessionState::Connected) return false;
        failed = failed || session.status == SessionState::Failed;
    }
    return failed;
}

std::vector<FleetRow> build_fleet_rows(std::span<const vorlinth_domain::Host> hosts,
                                       std::span<const vorlinth_domain::Group> groups,
                                       std::span<const vorlinth_sessions::TerminalSession> sessions,
                                       const MonitoringState& monitoring, MonitorClock::time_point now,
                                       vorlinth_i18n::UiLanguage language) {
    const std::string_view no_group = vorlinth_i18n::translate(language, "그룹 없음");
    // The page forces the thresholds into range before it builds the rows;
    // a caller that did not gets the same rule.
    const auto policy = live_monitor_preferences(monitoring.preferences).policy;
    std::vector<FleetRow> rows;
    rows.reserve(hosts.size());
    for (const auto& host : hosts) {
        // Lives for one pass of the loop, long enough for the call below, which gets a pointer to
        // it. The row keeps no pointer, so the copy may go when the pass ends.
        std::optional<MonitorSnapshot> copy;
        if (const MonitorHandle* handle = monitoring.monitor(host.id)) copy = read_monitor_snapshot(*handle);
        rows.push_back(build_fleet_row(host, {
                                                 .groups = groups,
                                                 .connected = host_session_connected(sessions, host.id),
                                                 .connection_failed = host_connection_failed(sessions, host.id),
                                                 .monitor = copy ? &*copy : nullptr,
                                                 .policy = policy,
                                                 .now = now,
                                                 .no_group_text = no_group,
                                             }));
    }
    return rows;
}

}  // namespace vorlinth_monitoring
