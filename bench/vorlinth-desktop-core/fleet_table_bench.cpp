// The fleet table of 2,000 hosts in a headless window of 1400 x 900 at 1x,
// grouped and ungrouped, scrolled a little every frame: the time of a frame
// (median, 95th percentile and slowest) over N frames, and how many rows
// were laid out (only those in view should be).
//
//   vorlinth-desktop-fleet-table-bench [frames]     default: 300
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "headless_frames.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/fleet_table.hpp"

namespace {

// Builds rows whose values all follow from their index, so two runs differ only in their random
// ids, and draws them through the real table code. The rows are made once; the window's callback
// reads them through a list of pointers, while main steers the table by writing the grouping and
// scroll position into the desktop state between frames. Each pass sets that state, runs a few
// untimed frames, then times single steps and reads the finished frame's access nodes to see how
// much was laid out.
std::vector<vorlinth_monitoring::FleetRow> fleet_bench_rows(std::size_t count) {
    using vorlinth_desktop_prefs::Status;
    // The index is taken modulo the literal 5 below, so this list and that number must change
    // together. With 12 groups and 5 statuses, which share no factor, every group gets hosts of
    // every status.
    const Status statuses[] = {Status::Collecting, Status::Paused, Status::Offline, Status::Delayed, Status::Failed};
    std::vector<vorlinth_domain::Uuid> groups;
    for (int g = 0; g < 12; ++g)
        groups.push_back(vorlinth_domain::Uuid::new_v4());
    std::vector<vorlinth_monitoring::FleetRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& row = rows[i];
        row.host_id = vorlinth_domain::Uuid::new_v4();
        row.name = "server-" + std::to_string(i);
        // Unique for each row: row 1999 gets 10.7.249.1.
        row.address = "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1";
        row.group = groups[i % groups.size()];
        row.group_name = "group " + std::to_string(i % groups.size());
        row.status = statuses[i % 5];
        row.cpu_percent = static_cast<double>(i % 100);
        // 7 and 13 share no factor with 100, so memory and disk still take every value from 0 to
        // 99 but in another order than the processor column: row 15 has 15, 5 and 95.
        row.memory_percent = static_cast<double>((i * 7) % 100);
        row.disk_percent = static_cast<double>((i * 13) % 100);
        row.network = {{1000.0 * static_cast<double>(i), 500.0}};
        row.age = std::chrono::seconds(i % 9);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so the percentiles below have at
    // least one time to work on.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    auto app = bench_support::headless_1x_application("vorlinth-fleet-table-bench");
    if (!app) return 1;
    vorlinth_desktop::testing::PrefsFolder prefs;
    auto desktop = vorlinth_desktop::testing::make_desktop_app(std::string("no data file"));
    const auto rows = fleet_bench_rows(2000);
    // Points into rows, which must not grow or go away while the window can still draw.
    std::vector<const vorlinth_monitoring::FleetRow*> shown;
    for (const auto& row : rows)
        shown.push_back(&row);
    const auto window = app->open_window({.title = "fleet table bench", .size = {1400, 900}}, [&](ui_toolkit::Ui& ui) {
        vorlinth_desktop::show_fleet_table(*desktop, ui, shown);
    });
    for (const bool grouped : {false, true}) {
        auto& fleet = desktop->monitoring.fleet;
        fleet.views.presentation.grouped = grouped;
        // Both passes start at the top and so cover the same offsets.
        fleet.table_scroll = {};
        // Untimed, so the first layout after the change of grouping stays out of the figures.
        for (int i = 0; i < 5; ++i)
            app->step(true);
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(frames));
        std::size_t laid_out = 0;
        // Each frame sits 97 further down than the last; with 300 frames the final offset is
        // 29,003.
        for (int f = 0; f < frames; ++f) {
            // Down through the list, a few rows a frame.
            fleet.table_scroll.y = static_cast<float>(f) * 97.0f;
            const auto t = bench_support::BenchClock::now();
            app->step(true);
            times.push_back(bench_support::ms_since(t));
            // Counted after the time is taken, so walking the nodes costs the frame nothing. Check
            // boxes stand for rows here, so one outside the rows would count too.
            std::size_t boxes = 0;
            for (const auto& node : app->last_output(window)->access)
                boxes += node.role == ui_toolkit::AccessRole::CheckBox;
            laid_out = std::max(laid_out, boxes);
        }
        std::printf(
            "fleet table, 2000 hosts%s, %d frames: median %.2f ms, p95 %.2f ms, slowest %.2f ms; "
            "at most %zu check boxes laid out in a frame\n",
            grouped ? " in 12 groups" : "", frames, bench_support::share_at(times, 0.5),
            bench_support::share_at(times, 0.95), bench_support::share_at(times, 1.0), laid_out);
    }
    // Closed before the shutdown, because the window's callback draws from the desktop.
    if (app->is_open(window)) app->close_window(window);
    desktop->shutdown();
    return 0;
}
