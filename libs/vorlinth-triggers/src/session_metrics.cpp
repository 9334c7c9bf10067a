/*
 * Builds one display row per engine session, in the order the sessions came. For a session with a
 * host id, the host's monitor snapshot is looked up and, if it is being collected and fresh
 * enough, its readings are copied in through helpers that check ranges. A reading that fails its
 * check stays empty instead of becoming zero, so a reader of the row can tell unknown from idle.
 * Title, label, colour and the live flag come from the session alone and are set with or without a
 * snapshot.
 */
#include "vorlinth_triggers/session_metrics.hpp"

#include <algorithm>
#include <cmath>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_triggers {

namespace {

std::optional<double> metrics_percent(double value) {
    if (!std::isfinite(value) || value < 0.0 || value > 100.0) return std::nullopt;
    return value;
}

// A zero total would divide by zero, and an available amount above the total would wrap the
// unsigned subtraction, so both give none. With a total of 8000 and 2000 available, 6000 * 100 /
// 8000 gives 75.
std::optional<double> used_percent(std::uint64_t total, std::uint64_t available) {
    if (total == 0 || available > total) return std::nullopt;
    return metrics_percent(static_cast<double>(total - available) * 100.0 / static_cast<double>(total));
}

// The sum of the present, finite, non-negative rates; none when none counts.
template <class Rate>
std::optional<double> metrics_rate_sum(const std::vector<MonitorSample::Interface>& interfaces, Rate rate) {
    std::optional<double> sum;
    for (const auto& interface : interfaces) {
        const std::optional<double> value = rate(interface);
        // The sum starts to exist at the first rate that counts, so a single rate of 0 gives 0
        // while no usable rate gives none.
        if (value && std::isfinite(*value) && *value >= 0.0) sum = sum.value_or(0.0) + *value;
    }
    return sum;
}

std::optional<double> receive_of(const MonitorSample::Interface& interface) {
    return interface.receive;
}
std::optional<double> transmit_of(const MonitorSample::Interface& interface) {
    return interface.transmit;
}

// The snapshot counts only while collecting, with a latest sample of at
// most 15 whole seconds.
bool usable_snapshot(const MonitorSnapshot& snapshot, Instant now) {
    // Part seconds are cut off, so a sample 15.9 seconds old still passes; one stamped later than
    // now has an age of 0 and passes too.
    return snapshot.collecting && snapshot.latest &&
           whole_seconds_between(snapshot.latest->taken_at, now) <= kFreshSampleSeconds;
}

// Reads the latest sample without checking for it, so call this only after usable_snapshot has
// said yes.
void fill_metrics(SessionMetricsRow& row, const MonitorSnapshot& snapshot) {
    const MonitorSample& sample = *snapshot.latest;
    if (sample.cpu_percent) row.cpu = metrics_percent(*sample.cpu_percent);
    if (sample.memory) row.memory = used_percent(sample.memory->total, sample.memory->available);
    for (const auto& fs : sample.file_systems) {
        const std::optional<double> used = used_percent(fs.total, fs.available);
        // The fullest file system stands for the disk: 40 and 91 percent give 91, and one without
        // a valid figure is passed over.
        if (used && (!row.disk || *used > *row.disk)) row.disk = used;
    }
    row.receive = metrics_rate_sum(sample.interfaces, receive_of);
    row.transmit = metrics_rate_sum(sample.interfaces, transmit_of);
    // A sample without a countable rate adds no point, so the history can be shorter than the
    // recent samples and a position in it is not a fixed point in time.
    for (const auto& recent : snapshot.recent)
        if (const auto total = metrics_rate_sum(recent.interfaces, receive_of)) row.receive_history.push_back(*total);
}

}  // namespace

std::string_view connection_state_label(ConnectionState state) {
    switch (state) {
        case ConnectionState::Connecting:
            return "연결 중";
        case ConnectionState::Connected:
            return "연결됨";
        case ConnectionState::Disconnected:
            return "닫힘";
        case ConnectionState::Failed:
            return "실패";
    }
    return "";
}

StateColor connection_state_color(ConnectionState state) {
    switch (state) {
        case ConnectionState::Connecting:
            return {255, 200, 87, 255};
        case ConnectionState::Connected:
            return {57, 255, 136, 255};
        case ConnectionState::Disconnected:
        case ConnectionState::Failed:
            return {255, 95, 109, 255};
    }
    return {};
}

std::vector<SessionMetricsRow> collect_session_metrics(std::span<const EngineSession> sessions,
                                                       const MonitorSource& monitors, Instant now) {
    std::vector<SessionMetricsRow> rows;
    rows.reserve(sessions.size());
    const auto language = vorlinth_i18n::current_language();
    for (const EngineSession& session : sessions) {
        SessionMetricsRow& row = rows.emplace_back();
        if (session.host_id) {
            const std::optional<MonitorSnapshot> snapshot = monitors.read_monitor_snapshot(*session.host_id);
            // Set even when the snapshot is too old to use, so a row may have a snapshot and still
            // hold no readings.
            row.has_snapshot = snapshot.has_value();
            if (snapshot && usable_snapshot(*snapshot, now)) fill_metrics(row, *snapshot);
        }
        row.title = std::string(session.title);
        row.state_label = std::string(vorlinth_i18n::translate(language, connection_state_label(session.state)));
        row.state_color = connection_state_color(session.state);
        row.live = session.state == ConnectionState::Connecting || session.state == ConnectionState::Connected;
    }
    return rows;
}

}  // namespace vorlinth_triggers
