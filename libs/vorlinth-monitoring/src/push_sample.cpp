// How a collected snapshot becomes a stored sample with its CPU share and
// transfer rates.
#include <algorithm>
#include <cmath>

#include "vorlinth_monitoring/monitor_sample.hpp"

namespace vorlinth_monitoring {

SampleClocks clocks_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A system clock set before the epoch is stored as 0 rather than wrapping to a huge unsigned
    // value.
    return {MonitorClock::now(), ms > 0 ? static_cast<WallClockMs>(ms) : 0};
}

namespace {

std::optional<double> push_sample_reported_busy(const RawSnapshot& snapshot) {
    if (!snapshot.cpu_busy) return std::nullopt;
    const double busy = *snapshot.cpu_busy;
    // A share outside 0 to 100, or one that is not finite, is dropped and not clamped.
    if (!std::isfinite(busy) || busy < 0 || busy > 100) return std::nullopt;
    return busy;
}

std::optional<double> push_sample_counter_percent(const RawSnapshot& now, const RawSnapshot& before) {
    if (!now.cpu || !before.cpu) return std::nullopt;
    const Cpu& a = *before.cpu;
    const Cpu& b = *now.cpu;
    // Counters that ran backwards cannot be compared. Otherwise the share is the busy growth over
    // the total growth: from 1000 total and 200 busy to 1400 and 300 gives 100 of 400, or 25
    // percent.
    if (b.total < a.total || b.busy < a.busy) return std::nullopt;
    const std::uint64_t total = b.total - a.total;
    const std::uint64_t busy = b.busy - a.busy;
    if (total == 0 || busy > total) return std::nullopt;
    return static_cast<double>(busy) * 100.0 / static_cast<double>(total);
}

// seconds must be above 0, which push_sample ensures before passing it on. A counter below its
// earlier value gives no rate, since the unsigned difference would wrap.
std::optional<double> push_sample_rate(std::uint64_t now, std::uint64_t before, double seconds) {
    if (now < before) return std::nullopt;
    return static_cast<double>(now - before) / seconds;
}

// Returns one entry for each current interface, in the same order. One that is new, or has no
// usable time span, keeps empty rates, which differ from a measured rate of 0.
std::vector<InterfaceRate> interface_rates_of(const RawSnapshot& now, const RawSnapshot* before,
                                              std::optional<double> elapsed) {
    std::vector<InterfaceRate> rates;
    rates.reserve(now.network.size());
    for (const Network& link : now.network) {
        InterfaceRate rate{.name = link.name, .received_per_sec = std::nullopt, .sent_per_sec = std::nullopt};
        if (before && elapsed) {
            // Two interfaces of one name both compare with the first.
            const auto previous = std::ranges::find(before->network, link.name, &Network::name);
            if (previous != before->network.end()) {
                rate.received_per_sec = push_sample_rate(link.received, previous->received, *elapsed);
                rate.sent_per_sec = push_sample_rate(link.sent, previous->sent, *elapsed);
            }
        }
        rates.push_back(std::move(rate));
    }
    return rates;
}

}  // namespace

// Compares the snapshot with the latest sample where that makes sense, then stores the result as
// the newest sample and trims the recent ones by age and number.
void push_sample(MonitorState& state, RawSnapshot snapshot, bool fresh_start, SampleClocks clocks,
                 MonitorClock::duration max_age) {
    const RawSnapshot* previous = nullptr;
    // Counters are comparable only within one boot of one system. An empty boot text is excluded
    // explicitly, because two unknown boots would otherwise compare equal.
    if (!fresh_start && state.latest_sample && !snapshot.boot.empty() &&
        snapshot.boot == state.latest_sample->raw_snapshot.boot && snapshot.os == state.latest_sample->raw_snapshot.os)
        previous = &state.latest_sample->raw_snapshot;

    auto sample = std::make_shared<MonitorSample>();
    std::optional<double> elapsed;
    if (previous) {
        sample->cpu_percent = push_sample_counter_percent(snapshot, *previous);
        // The counters' share between the two samples is preferred; the share the host reported
        // stands in when there are no usable counters.
        if (!sample->cpu_percent) sample->cpu_percent = push_sample_reported_busy(snapshot);
        if (snapshot.uptime && previous->uptime) {
            // The span comes from the host's own uptime, not from the local clocks. Uptimes of 100
            // and 105 with 5000 more bytes received give 1000 bytes per second; two samples with
            // the same uptime give no rates.
            const double dt = *snapshot.uptime - *previous->uptime;
            if (dt > 0 && std::isfinite(dt)) elapsed = dt;
        }
        sample->baseline = false;
    } else {
        sample->cpu_percent = push_sample_reported_busy(snapshot);
        sample->baseline = true;
    }
    sample->interface_rates = interface_rates_of(snapshot, previous, elapsed);
    sample->wall_clock_ms = clocks.wall_clock_ms;
    sample->taken_at = clocks.now;
    // Moved only now, as the shares and rates above still read the snapshot.
    sample->raw_snapshot = std::move(snapshot);

    state.collection_status = MonitorStatus::Collecting;
    // Strictly older than the limit: one exactly that old stays here and
    // leaves through the expiry task.
    std::erase_if(state.recent_samples,
                  [&](const SharedSample& s) { return s->taken_at < clocks.now && clocks.now - s->taken_at > max_age; });
    // Makes room before the push, so the list never ends up longer than kMaxRecentSamples.
    while (state.recent_samples.size() >= kMaxRecentSamples)
        state.recent_samples.pop_front();
    // The list and latest_sample share one object, so the latest sample remains available for
    // comparison after it has expired from the list.
    state.recent_samples.push_back(sample);
    state.latest_sample = std::move(sample);
}

// Removes samples that have reached max_age, including those exactly that old, and tells whether
// any went. latest_sample is left alone. A sample stamped later than now counts as age zero.
bool prune_expired_samples(MonitorState& state, MonitorClock::duration max_age, MonitorClock::time_point now) {
    const auto erased = std::erase_if(state.recent_samples, [&](const SharedSample& s) {
        const auto age = s->taken_at < now ? now - s->taken_at : MonitorClock::duration::zero();
        return age >= max_age;
    });
    return erased > 0;
}

std::optional<double> memory_used_percent(const RawSnapshot& snapshot) {
    if (!snapshot.memory || snapshot.memory->total == 0) return std::nullopt;
    const Memory& m = *snapshot.memory;
    // More available than total memory reads as nothing used instead of wrapping.
    const std::uint64_t used = m.available > m.total ? 0 : m.total - m.available;
    return static_cast<double>(used) * 100.0 / static_cast<double>(m.total);
}

std::uint64_t disk_used_bytes(const Disk& disk) {
    if (disk.used) return *disk.used;
    return disk.available > disk.total ? 0 : disk.total - disk.available;
}

std::optional<double> disk_used_percent(const Disk& disk) {
    if (disk.total == 0 || disk.available > disk.total) return std::nullopt;
    const double used = static_cast<double>(disk_used_bytes(disk));
    const double fillable = used + static_cast<double>(disk.available);
    // Nothing used and nothing available leaves no base to divide by.
    if (fillable <= 0) return std::nullopt;
    return used * 100.0 / fillable;
}

// Disks without a percentage are passed over; the result is empty only when none has one.
std::optional<double> largest_disk_used_percent(const RawSnapshot& snapshot) {
    std::optional<double> largest;
    for (const Disk& disk : snapshot.disks) {
        const auto percent = disk_used_percent(disk);
        if (percent && (!largest || *percent > *largest)) largest = percent;
    }
    return largest;
}

TransferTotals transfer_totals(const MonitorSample& sample) {
    TransferTotals totals;
    for (const InterfaceRate& rate : sample.interface_rates) {
        // A total stays empty until some interface has a rate, so an unknown transfer is not shown
        // as 0. Interfaces without a rate add nothing.
        if (rate.received_per_sec) totals.received_per_sec = totals.received_per_sec.value_or(0) + *rate.received_per_sec;
        if (rate.sent_per_sec) totals.sent_per_sec = totals.sent_per_sec.value_or(0) + *rate.sent_per_sec;
    }
    return totals;
}

std::vector<ResourcePoint> recent_resource_points(const std::vector<SharedSample>& samples,
                                                  MonitorClock::time_point now) {
    std::vector<ResourcePoint> points;
    points.reserve(samples.size());
    for (const SharedSample& sample : samples) {
        // A sample stamped later than now gets age 0, not a negative one.
        const auto age = sample->taken_at < now ? now - sample->taken_at : MonitorClock::duration::zero();
        const auto whole = std::chrono::duration_cast<std::chrono::seconds>(age);
        // The remainder under one second is converted apart from the whole seconds: 2.5 seconds is
        // 2 plus 500000000 / 1e9. The sum is made in double and narrowed to float once.
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(age - whole);
        points.push_back({.cpu_percent = sample->cpu_percent,
                          .age_seconds = static_cast<float>(static_cast<double>(whole.count()) +
                                                            static_cast<double>(nanos.count()) / 1e9),
                          .memory_percent = memory_used_percent(sample->raw_snapshot)});
    }
    return points;
}

}  // namespace vorlinth_monitoring
