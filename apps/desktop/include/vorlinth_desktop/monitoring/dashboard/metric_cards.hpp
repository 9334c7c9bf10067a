#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

// The dashboard's cards: the frame with its title row, the status, disk and
// interface bodies, the two chart bodies and the line chart they draw.
namespace vorlinth_desktop {

// 8 points of space, then the card frame holding the title row (13 points,
// palette colour 9) and `body` under it, 8 by 8 points between items.
void metric_card(ui_toolkit::Ui& ui, std::string_view title, const std::function<void(ui_toolkit::Ui&)>& body);
void card_header(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color color);

// The OS, the clock of the sample, uptime, load and the delay notice in a
// wrapping row, then the notices of unavailable metrics and permission.
struct StatusCardInputs {
    ui_toolkit::Color time_color{};
    ui_toolkit::Color warning_color{};
    bool stale = false;
};
void status_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample,
                      const StatusCardInputs& inputs);
void disk_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample);
void network_card_body(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSample& sample);

// The chart's legend in the two series colours and its range, then the
// chart with its top at 100 (CPU and memory) or at the chart's top value.
struct ChartSeriesColors {
    ui_toolkit::Color first{};
    ui_toolkit::Color second{};
};
void resource_chart_card_body(ui_toolkit::Ui& ui, const DashboardChart& chart, ChartSeriesColors colors);
void network_chart_card_body(ui_toolkit::Ui& ui, const DashboardChart& chart, ChartSeriesColors colors);

// The line chart: a 140-point inset rectangle with grid lines at a quarter,
// a half and three quarters, the first series in palette colour 12 and the
// second in 16, broken where a point is not plotted or the gap is longer
// than `longest_gap`; dots at the points up to 240 of them.
void metric_line_chart(ui_toolkit::Ui& ui, std::span<const ChartPoint> points, float window, float longest_gap,
                       double top_value);

}  // namespace vorlinth_desktop
