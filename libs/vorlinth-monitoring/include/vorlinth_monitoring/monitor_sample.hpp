#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_monitoring/monitor_format.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"
#include "vorlinth_monitoring/raw_snapshot.hpp"

namespace vorlinth_monitoring {

using MonitorClock = std::chrono::steady_clock;

// The bounds of a host's recent samples: whatever the collection rate, at
// most ten minutes of them.
inline constexpr std::size_t kMaxRecentSamples = 120;
inline constexpr std::chrono::seconds kMaxSampleAge{600};

// One interface's transfer rates in bytes per second, against the previous
// comparable sample; absent for the first, a new interface or a counter
// that went back.
struct InterfaceRate {
    std::string name;
    std::optional<double> received_per_sec;
    std::optional<double> sent_per_sec;

    friend bool operator==(const InterfaceRate&, const InterfaceRate&) = default;
};

// One stored sample, built once and shared by reference afterwards: the
// queue, the latest-sample slot, the views' copies and the history all
// hold the same one.
struct MonitorSample {
    RawSnapshot raw_snapshot;
    std::optional<double> cpu_percent;
    MonitorClock::time_point taken_at;
    // Unix milliseconds when it was stored; 0 for a clock before the epoch.
    // The history takes it as the sample's identity.
    WallClockMs wall_clock_ms = 0;
    // One per entry of the snapshot's network, in its order.
    std::vector<InterfaceRate> interface_rates;
    // No comparable previous sample: no rates, and a CPU share only from the
    // host's own measurement.
    bool baseline = true;
};

using SharedSample = std::shared_ptr<const MonitorSample>;

// A host monitor's shared state: the recent samples oldest first, the
// newest one (kept when the queue ages empty) and the collection status.
struct MonitorState {
    std::deque<SharedSample> recent_samples;
    SharedSample latest_sample;
    MonitorStatus collection_status = MonitorStatus::Preparing;
};

// A copy of a monitor's state for one frame: the samples shared, never
// their contents copied.
struct MonitorSnapshot {
    std::vector<SharedSample> recent_samples;
    SharedSample latest_sample;
    MonitorStatus collection_status = MonitorStatus::Preparing;
};

// What the views ask of a host's collection task.
enum class MonitorCommand : std::uint8_t { Run = 0, Pause = 1, Stop = 2 };

// The clocks a sample is stamped with; tests give fixed ones.
struct SampleClocks {
    MonitorClock::time_point now;
    WallClockMs wall_clock_ms = 0;
};
// The machine's: the monotonic clock and the system clock in milliseconds.
SampleClocks clocks_now();

// Stores one collected snapshot: derives its CPU share and rates against
// the latest sample when that is comparable (no fresh start, the same
// non-empty boot and the same os), sets Collecting, drops samples older
// than `max_age` (one exactly that old stays) and the oldest beyond 119,
// and appends it as the latest.
void push_sample(MonitorState& state, RawSnapshot snapshot, bool fresh_start, SampleClocks clocks,
                 MonitorClock::duration max_age = kMaxSampleAge);

// Removes every sample aged `max_age` or more at `now`; whether the queue
// got shorter.
bool prune_expired_samples(MonitorState& state, MonitorClock::duration max_age, MonitorClock::time_point now);

// Derived values, computed from a sample and never stored in it.
std::optional<double> memory_used_percent(const RawSnapshot& snapshot);
// A file system's use as df reports it: the bytes used (size less free) and
// their share of what an unprivileged user can fill (used plus available),
// so blocks kept back for the superuser never make a half-empty disk look
// full. No share for a disk without size or with more available than size.
std::uint64_t disk_used_bytes(const Disk& disk);
std::optional<double> disk_used_percent(const Disk& disk);
// The highest `disk_used_percent` of the snapshot's disks.
std::optional<double> largest_disk_used_percent(const RawSnapshot& snapshot);
struct TransferTotals {
    std::optional<double> received_per_sec;
    std::optional<double> sent_per_sec;
};
// The sums of the present rates; none for a direction without any.
TransferTotals transfer_totals(const MonitorSample& sample);

// For the recent chart, per sample in order: its CPU share, its age at
// `now` in seconds (0 for a sample stamped later) and its memory use.
struct ResourcePoint {
    std::optional<double> cpu_percent;
    float age_seconds = 0;
    std::optional<double> memory_percent;
};
std::vector<ResourcePoint> recent_resource_points(const std::vector<SharedSample>& samples,
                                                  MonitorClock::time_point now);

}  // namespace vorlinth_monitoring
