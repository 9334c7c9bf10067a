#pragma once

#include <cstdint>
#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"
#include "vorlinth_monitoring/history_store.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

// The graphic mode of the host monitoring page.
namespace vorlinth_desktop {

// What the dashboard is drawn from besides the monitor's state: the chart
// range (shared by every host page), the history points the page fetched
// for a longer range, whether history is kept, and the clocks (the
// machine's by default).
struct HostDashboardHistory {
    std::uint8_t& range;
    std::span<const vorlinth_monitoring::HistoryPoint> points;
    bool enabled = false;
    std::optional<vorlinth_monitoring::MonitorClock::time_point> now;
    std::optional<std::uint64_t> now_unix;
};

// The status card, the four tiles, the range row, the two charts, the disk
// and interface cards; nothing without a sample. Asks for a repaint a
// second ahead.
void show_host_dashboard(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSnapshot& state,
                         const HostDashboardHistory& history);

// One row of tiles in `columns` equal columns.
void metric_tile_row(ui_toolkit::Ui& ui, std::span<const DashboardTile> tiles, std::size_t columns, bool stale);
void metric_tile(ui_toolkit::Ui& ui, const DashboardTile& tile, bool stale);
// "기간" and the four range buttons; the longer ones react only with
// history kept, the ten minutes only with recent samples to show.
void history_range_row(ui_toolkit::Ui& ui, std::uint8_t& range, bool history_enabled, bool recent_enabled = true);
// The CPU and memory chart and the network chart of a range, side by side
// when there is room.
void dashboard_chart_cards(ui_toolkit::Ui& ui, std::uint8_t range,
                           std::span<const vorlinth_monitoring::SharedSample> recent,
                           std::span<const vorlinth_monitoring::HistoryPoint> points,
                           vorlinth_monitoring::MonitorClock::time_point now, std::uint64_t now_unix);
// The kept history of a host without a sample to show (no monitor since the
// program started, or a new one that has not collected yet): the range row
// without the ten minutes, and the two charts of the range, an hour while
// the ten minutes were picked. Nothing without points.
void show_kept_history(ui_toolkit::Ui& ui, std::uint8_t& range,
                       std::span<const vorlinth_monitoring::HistoryPoint> points, std::uint64_t now_unix);

}  // namespace vorlinth_desktop
