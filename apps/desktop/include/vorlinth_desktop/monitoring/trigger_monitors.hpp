#pragma once

#include <optional>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"
#include "vorlinth_triggers/session_metrics.hpp"

namespace vorlinth_desktop {

// One sample and one monitor's state as the trigger rules and the scenes
// read them. A file system's share is df's (see `disk_used_percent`): the
// triggers divide by its size, so what an unprivileged user can fill stands
// in for it, and a disk without a share gets none.
vorlinth_triggers::MonitorSample trigger_monitor_sample(const vorlinth_monitoring::MonitorSample& sample);
vorlinth_triggers::MonitorSnapshot trigger_monitor_snapshot(const vorlinth_monitoring::MonitorSnapshot& state);

// The app's host monitors as the trigger engine, the rule table and editor
// and the scenes read them: a copy of the host's monitor state, or none for
// a host without a monitor. It reads the monitors it is made over, which
// outlive it.
class TriggerMonitors final : public vorlinth_triggers::MonitorSource {
public:
    explicit TriggerMonitors(const vorlinth_monitoring::MonitoringState& monitoring) : monitoring_(monitoring) {}
    std::optional<vorlinth_triggers::MonitorSnapshot> read_monitor_snapshot(
        const vorlinth_domain::Uuid& host) const override;

private:
    const vorlinth_monitoring::MonitoringState& monitoring_;
};

}  // namespace vorlinth_desktop
