// The host monitors as the trigger rules and the scenes read them.
#include "vorlinth_desktop/monitoring/trigger_monitors.hpp"

namespace vorlinth_desktop {

vorlinth_triggers::MonitorSample trigger_monitor_sample(const vorlinth_monitoring::MonitorSample& sample) {
    vorlinth_triggers::MonitorSample out;
    out.taken_at = sample.taken_at;
    out.cpu_percent = sample.cpu_percent;
    const auto& raw = sample.raw_snapshot;
    // Memory is filled in only when the snapshot carries it; otherwise out.memory keeps its
    // default.
    if (raw.memory) out.memory = vorlinth_triggers::MonitorSample::Memory{raw.memory->total, raw.memory->available};
    out.file_systems.reserve(raw.disks.size());
    for (const auto& disk : raw.disks) {
        if (!vorlinth_monitoring::disk_used_percent(disk)) {
            // A disk whose used percentage cannot be worked out still gets an empty entry, so
            // file_systems has one entry per raw disk in the same order. Skipping it would shift
            // the index of each disk after it.
            out.file_systems.push_back({});
            continue;
        }
        // Used plus available never passes the size, so it cannot wrap.
        out.file_systems.push_back({vorlinth_monitoring::disk_used_bytes(disk) + disk.available, disk.available});
    }
    out.interfaces.reserve(sample.interface_rates.size());
    for (const auto& rate : sample.interface_rates)
        out.interfaces.push_back({rate.received_per_sec, rate.sent_per_sec});
    return out;
}

vorlinth_triggers::MonitorSnapshot trigger_monitor_snapshot(const vorlinth_monitoring::MonitorSnapshot& state) {
    vorlinth_triggers::MonitorSnapshot out;
    // Any status other than Collecting reads as not collecting.
    out.collecting = state.collection_status == vorlinth_monitoring::MonitorStatus::Collecting;
    if (state.latest_sample) out.latest = trigger_monitor_sample(*state.latest_sample);
    out.recent.reserve(state.recent_samples.size());
    // The recent samples are held by pointer and dereferenced without a check, so none may be
    // null. Their order is kept.
    for (const auto& sample : state.recent_samples)
        out.recent.push_back(trigger_monitor_sample(*sample));
    return out;
}

std::optional<vorlinth_triggers::MonitorSnapshot> TriggerMonitors::read_monitor_snapshot(
    const vorlinth_domain::Uuid& host) const {
    const auto* monitor = monitoring_.monitor(host);
    // A host without a monitor gives nullopt, which callers can tell apart from a monitored host
    // whose snapshot has no latest sample yet.
    if (!monitor) return std::nullopt;
    return trigger_monitor_snapshot(vorlinth_monitoring::read_monitor_snapshot(*monitor));
}

}  // namespace vorlinth_desktop
