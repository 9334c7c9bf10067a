#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"

// The host monitoring page: the toolbar that picks the source session and
// the mode and drives the collection, over the dashboard, the console view
// or the empty state.
namespace vorlinth_desktop {

class DesktopApp;

// The collection buttons of the toolbar, in the order they are drawn.
enum class HostMonitorButton : std::uint8_t { Start, Resume, Pause, Retry, Stop, SessionInfo };
// Start while not running; else Resume while paused or Pause, Retry for a
// failure, Stop; Session info always last.
std::vector<HostMonitorButton> host_monitor_buttons(bool running, std::optional<vorlinth_monitoring::MonitorStatus> status);

// A session the host can be collected over, labelled by its title and
// connection target joined by " · ".
struct MonitorSourceEntry {
    vorlinth_domain::Uuid session_id;
    std::size_t index = 0;
    std::string label;
};
std::vector<MonitorSourceEntry> monitor_source_entries(const DesktopApp& app, const vorlinth_domain::Uuid& host);
// The source choice's closed text: the chosen session's label while it is
// among `entries`, else the request to select one (translated).
std::string monitor_source_closed_text(const DesktopApp& app, const vorlinth_domain::Uuid& host,
                                       const std::vector<MonitorSourceEntry>& entries);

// The page for the host, or "호스트를 찾을 수 없습니다" once it is gone.
void show_host_monitor_page(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host);

// The title by the source and status, then the card with the note and
// "CPU —" and "RAM —".
void monitor_empty_state(ui_toolkit::Ui& ui, bool source_available,
                         std::optional<vorlinth_monitoring::MonitorStatus> status);

}  // namespace vorlinth_desktop
