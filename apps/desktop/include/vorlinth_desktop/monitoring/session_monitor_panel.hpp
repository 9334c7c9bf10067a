#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

// The monitoring page of the terminal session rail: the collection's state
// and controls, and the host's latest values in three sections.
namespace vorlinth_desktop {

class DesktopApp;

// The header's buttons from the right edge leftwards.
enum class SessionMonitorButton : std::uint8_t { OpenTab, Stop, Retry, Resume, Pause, Start };
// While running: the monitoring tab, Stop, Retry for a failure, then
// Resume while paused or Pause; else Start alone.
std::vector<SessionMonitorButton> session_monitor_header_buttons(bool running,
                                                                 std::optional<vorlinth_monitoring::MonitorStatus> status);

// "수집 중 · 마지막 갱신 14:03:27" with a sample, the status alone without;
// no monitor reads as stopped.
std::string session_monitor_status_line(vorlinth_i18n::UiLanguage language, bool has_monitor,
                                        std::optional<vorlinth_monitoring::MonitorStatus> status,
                                        const vorlinth_monitoring::MonitorSample* latest);

// The panel for the host of the rail's session at `session_index`; the
// clock is the machine's unless given.
void session_monitor_panel(DesktopApp& app, const vorlinth_domain::Uuid& host, std::size_t session_index,
                           ui_toolkit::Ui& ui,
                           std::optional<vorlinth_monitoring::MonitorClock::time_point> now = std::nullopt);

// The status dot and line, cut to the room left.
void monitor_status_badge(ui_toolkit::Ui& ui, const std::string& line, ui_toolkit::Color dot, ui_toolkit::Color text);

}  // namespace vorlinth_desktop
