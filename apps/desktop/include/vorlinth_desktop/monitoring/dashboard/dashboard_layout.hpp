#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/history_store.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

// What the host dashboard, its cards and charts, the console view and the
// rail panel decide from one read of a host's monitor, as plain data: the
// views only draw it.
namespace vorlinth_desktop {

// One point of a history chart: the first series (CPU, or received bytes
// per second), the second (memory, or sent bytes per second), and its age
// in seconds (0 is now).
struct ChartPoint {
    std::optional<double> first;
    float age = 0;
    std::optional<double> second;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// A chart range of the dashboard: 0 is the recent ten minutes, 1 to 3 read
// the 24-hour history.
struct DashboardRange {
    std::string_view label;  // Korean source text
    float window = 600;      // seconds shown from the right edge back
    float longest_gap = 15;  // seconds over which neighbours are still joined
};
inline constexpr std::uint8_t kDashboardRangeCount = 4;
// The range of `range`; any value past the last reads as the recent one.
DashboardRange dashboard_range(std::uint8_t range);

// Summary tiles per row: four from 900 points, two from 480, else one.
std::size_t dashboard_tile_columns(float width);
// The two charts, and then the disk and interface cards, side by side from
// 800 points; one under the other below.
bool dashboard_cards_side_by_side(float width);

// A chart draws its per-point dots only up to this many points.
inline constexpr std::size_t kChartDotLimit = 240;
bool chart_draws_dots(std::size_t points);
// The value a chart plots for a point: present, finite, not negative (-0
// reads as 0) and of an age within the window, both ends included.
std::optional<double> chart_plotted_value(std::optional<double> value, float age, float window);
// Where a point's age lies between the plot's left and right edges.
float chart_point_x(float left, float right, float age, float window);
// Where a value lies between the plot's bottom and top edges; above the
// top value it sits on the top edge.
float chart_point_y(float top, float bottom, double value, double top_value);
// Whether two plotted neighbours are joined by a segment.
bool chart_points_joined(float previous_age, float age, float longest_gap);

// The fullest disk by `disk_used_percent` (of equal shares the later one),
// or none.
std::optional<std::size_t> largest_disk_index(const vorlinth_monitoring::RawSnapshot& snapshot);
// Bytes of a capacity in use: total less available, never below 0.
std::uint64_t bytes_in_use(std::uint64_t total, std::uint64_t available);

// The receive and send sums of a sample's interfaces: only when it has one
// and every interface has both rates.
struct InterfaceRateSums {
    double received_per_sec = 0;
    double sent_per_sec = 0;
};
std::optional<InterfaceRateSums> interface_rate_sums(const vorlinth_monitoring::MonitorSample& sample);

// A view's values are stale while the collection is not Collecting or the
// newest sample is more than 15 seconds old.
inline constexpr std::chrono::seconds kMonitorStaleAge{15};
bool monitor_values_stale(vorlinth_monitoring::MonitorStatus status, const vorlinth_monitoring::MonitorSample& latest,
                          vorlinth_monitoring::MonitorClock::time_point now);

// "26h 5m": whole hours, then whole minutes of the hour.
std::string uptime_hours_minutes(double seconds);
// "12.5%", or "—".
std::string percent_text(std::optional<double> percent);
// "1.5 KiB/s", or "—".
std::string rate_text(std::optional<double> bytes_per_second);

// One summary tile of the dashboard.
struct DashboardTile {
    std::string label;
    std::string value;
    std::string caption;
    std::optional<double> percent;

    friend bool operator==(const DashboardTile&, const DashboardTile&) = default;
};
// CPU, RAM, the largest disk and the network, from the newest sample.
std::array<DashboardTile, 4> dashboard_tiles(const vorlinth_monitoring::MonitorSample& latest,
                                             vorlinth_i18n::UiLanguage language);

// A chart's points, oldest first, with its window, longest gap, range label
// (translated) and the value at its top.
struct DashboardChart {
    std::vector<ChartPoint> points;
    float window = 600;
    float longest_gap = 15;
    std::string label;
    double top_value = 100;
};
// `now_unix` is the wall clock in whole seconds (0 before the epoch);
// history points sit at the middle of their minute.
DashboardChart resource_chart_points(std::uint8_t range, std::span<const vorlinth_monitoring::SharedSample> recent,
                                     std::span<const vorlinth_monitoring::HistoryPoint> history,
                                     vorlinth_monitoring::MonitorClock::time_point now, std::uint64_t now_unix,
                                     vorlinth_i18n::UiLanguage language);
// The same for the network, its top value the largest rate shown within
// the window, never below 1.
DashboardChart network_chart_points(std::uint8_t range, std::span<const vorlinth_monitoring::SharedSample> recent,
                                    std::span<const vorlinth_monitoring::HistoryPoint> history,
                                    vorlinth_monitoring::MonitorClock::time_point now, std::uint64_t now_unix,
                                    vorlinth_i18n::UiLanguage language);
double network_chart_top(std::span<const ChartPoint> points, float window);

// The wall clock in whole Unix seconds; 0 before the epoch.
std::uint64_t dashboard_unix_now();

}  // namespace vorlinth_desktop
