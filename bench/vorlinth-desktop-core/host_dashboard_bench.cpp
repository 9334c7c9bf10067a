// The host dashboard of one host with a full day of history (1,440 points
// per chart) and a full ring of 120 recent samples, in a headless window of
// 1400 x 1000 at 1x: the time of a frame (median, 95th percentile and
// slowest) over N frames, for the 24-hour range and for the recent ten
// minutes.
//
//   vorlinth-desktop-host-dashboard-bench [frames]     default: 300
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "headless_frames.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/monitoring/dashboard/host_dashboard.hpp"

namespace {

// Times a dashboard drawn from fixed, invented data: one snapshot of recent samples and one day of
// minute points, both made before the window opens. The window's callback captures the range by
// reference, so main switches from the day's points to the recent samples by changing one variable
// between passes, with the same window kept open. The clock handed to the dashboard is fixed as
// well, so neither ages nor chart edges move from frame to frame. After each switch a few untimed
// frames run before the timed ones.
vorlinth_monitoring::MonitorSnapshot dashboard_bench_state(vorlinth_monitoring::MonitorClock::time_point now) {
    vorlinth_monitoring::MonitorSnapshot state;
    for (int i = 0; i < 120; ++i) {
        auto sample = std::make_shared<vorlinth_monitoring::MonitorSample>();
        auto& raw = sample->raw_snapshot;
        raw.os = "linux";
        raw.uptime = 93'784;
        raw.load = std::array<double, 3>{0.4, 0.3, 0.2};
        raw.memory = vorlinth_monitoring::Memory{.total = 8ull << 30, .available = 3ull << 30};
        for (int d = 0; d < 6; ++d)
            raw.disks.push_back({"/mnt/disk" + std::to_string(d), 100ull << 30, (10ull + d * 10) << 30});
        // Swings between 10 and 70; dividing by 9.0 rather than 9 keeps the curve from turning
        // into steps.
        sample->cpu_percent = 40 + 30 * std::sin(i / 9.0);
        for (int n = 0; n < 4; ++n)
            sample->interface_rates.push_back({"eth" + std::to_string(n), 1e5 + 1e4 * i, 5e4 + 1e3 * i});
        // Samples run from oldest to newest, 5 seconds apart: the first is 595 seconds old, the
        // last is taken exactly at now.
        sample->taken_at = now - std::chrono::seconds(5 * (119 - i));
        // The same spacing in milliseconds of wall time. The base is main's now_unix times 1000,
        // and the two must stay equal for samples and history to end at the same moment.
        sample->wall_clock_ms = 1'800'000'000'000 - static_cast<std::uint64_t>(5000 * (119 - i));
        state.recent_samples.push_back(std::move(sample));
    }
    // The newest sample is the last one pushed, so this relies on the order of the loop above.
    state.latest_sample = state.recent_samples.back();
    state.collection_status = vorlinth_monitoring::MonitorStatus::Collecting;
    return state;
}

// Rounds now down to a full minute and goes back 1,439 minutes, so the last of the 1,440 points
// falls on the current minute. For 1,800,000,000 the first point is at 1,799,913,660. The curves
// have different periods and stay above zero: rx runs between 50,000 and 250,000, tx between
// 10,000 and 90,000.
std::vector<vorlinth_monitoring::HistoryPoint> dashboard_bench_day(std::uint64_t now_unix) {
    std::vector<vorlinth_monitoring::HistoryPoint> day;
    const std::uint64_t first = (now_unix / 60) * 60 - 1'439 * 60;
    for (int i = 0; i < 1'440; ++i)
        day.push_back({.t = first + static_cast<std::uint64_t>(i) * 60,
                       .cpu = static_cast<float>(40 + 30 * std::sin(i / 90.0)),
                       .mem = static_cast<float>(55 + 10 * std::cos(i / 200.0)),
                       .disk = 60.0f,
                       .rx = static_cast<float>(1.5e5 + 1e5 * std::sin(i / 60.0)),
                       .tx = static_cast<float>(5e4 + 4e4 * std::cos(i / 45.0))});
    return day;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    auto app = bench_support::headless_1x_application("vorlinth-host-dashboard-bench");
    if (!app) return 1;
    // Read once and used for both the samples and the drawing, so the newest sample has age zero
    // in every frame.
    const auto now = vorlinth_monitoring::MonitorClock::now();
    const std::uint64_t now_unix = 1'800'000'000;
    const auto state = dashboard_bench_state(now);
    const auto day = dashboard_bench_day(now_unix);
    // Read by the callback at each frame, so it must outlive the window.
    std::uint8_t range = 3;
    const auto window = app->open_window({.title = "host dashboard bench", .size = {1400, 1000}}, [&](ui_toolkit::Ui& ui) {
        // Range 0 gets no history points, which leaves the samples in the snapshot as its data.
        // Otherwise this is a view into day, which must stay unchanged while frames are drawn.
        const std::span<const vorlinth_monitoring::HistoryPoint> points =
            range == 0 ? std::span<const vorlinth_monitoring::HistoryPoint>{} : std::span(day);
        vorlinth_desktop::show_host_dashboard(
            ui, state, {.range = range, .points = points, .enabled = true, .now = now, .now_unix = now_unix});
    });
    for (const std::uint8_t shown : {std::uint8_t{3}, std::uint8_t{0}}) {
        range = shown;
        // The first frames after a change of range are left out of the times.
        for (int i = 0; i < 5; ++i)
            app->step(true);
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            const auto t = bench_support::BenchClock::now();
            app->step(true);
            times.push_back(bench_support::ms_since(t));
        }
        std::printf("host dashboard, %s, %d frames: median %.2f ms, p95 %.2f ms, slowest %.2f ms\n",
                    shown == 3 ? "24 hours of 1,440 points per chart" : "10 minutes of 120 samples", frames,
                    bench_support::share_at(times, 0.5), bench_support::share_at(times, 0.95),
                    bench_support::share_at(times, 1.0));
    }
    // The callback refers to locals of main, so the window is closed while they still exist.
    if (app->is_open(window)) app->close_window(window);
    return 0;
}
