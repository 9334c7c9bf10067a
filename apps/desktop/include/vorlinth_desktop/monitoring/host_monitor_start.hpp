#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/host_monitor.hpp"
#include "vorlinth_sessions/gui_context.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The session to collect a host over: with an index, that session when it
// is an eligible source (opened for the host, connected, its SSH connection
// open); without one, the chosen source (the host's collection source, else
// its monitor's session) when eligible, else the host's only eligible
// session. None means the user has to choose.
std::optional<std::size_t> find_monitor_source(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                                               std::optional<std::size_t> session_index = std::nullopt);

// Whether some session of the host could be its source: connected, for
// the host, its SSH connection open.
bool host_has_eligible_source(const DesktopApp& app, const vorlinth_domain::Uuid& host);

// Starts collection for the host over the session at `session_index`
// unless it is no source or the host's monitor is running: a finished
// monitor is replaced (its samples go with it), the host's monitoring tab
// opens and is selected, and a placement request for the collection is
// queued. Nothing is reported; the views see the outcome in the monitors.
void start_host_monitor(DesktopApp& app, const vorlinth_domain::Uuid& host, std::size_t session_index,
                        std::shared_ptr<vorlinth_sessions::GuiContext> ui);

// Continue and retry send Run, pause Pause, stop Stop; a command for a
// host without a live collection task is dropped.
bool send_host_monitor_command(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                               vorlinth_monitoring::MonitorCommand command);

}  // namespace vorlinth_desktop
