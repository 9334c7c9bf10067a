#pragma once

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "fleet_page_fixture.hpp"
#include "monitor_fixture.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_page.hpp"

// Monitors whose state a test writes sample by sample, for the host
// monitoring page, the dashboard, the console view and the rail panel.
namespace vorlinth_desktop::testing {

// A sample `age` back from `now`: CPU, memory and two disks and two
// interfaces whose values move with `step`.
inline std::shared_ptr<vorlinth_monitoring::MonitorSample> monitor_views_sample(
    vorlinth_monitoring::MonitorClock::time_point now, std::chrono::seconds age, int step) {
    auto sample = std::make_shared<vorlinth_monitoring::MonitorSample>();
    auto& raw = sample->raw_snapshot;
    raw.os = "linux";
    raw.uptime = 93'784;
    raw.load = std::array<double, 3>{0.42, 0.37, 0.30};
    raw.memory = vorlinth_monitoring::Memory{.total = 8ull << 30, .available = (3ull << 30) - (std::uint64_t(step) << 20)};
    raw.disks = {{"/", 100ull << 30, 40ull << 30}, {"/var/lib/containers", 500ull << 30, 120ull << 30}};
    const double wave = std::sin(step / 9.0);
    sample->cpu_percent = 35 + 25 * wave;
    sample->interface_rates = {{"eth0", 120'000 + 80'000 * wave, 40'000 + 30'000 * std::cos(step / 7.0)},
                               {"lo", 2'000, 2'000}};
    sample->taken_at = now - age;
    sample->wall_clock_ms = 1'800'000'000'000 - static_cast<std::uint64_t>(age.count()) * 1000;
    sample->baseline = false;
    return sample;
}

// 120 samples five seconds apart, the newest `newest` back from `now`.
inline std::vector<vorlinth_monitoring::SharedSample> monitor_views_ring(vorlinth_monitoring::MonitorClock::time_point now,
                                                                         std::chrono::seconds newest = std::chrono::seconds(1)) {
    std::vector<vorlinth_monitoring::SharedSample> ring;
    for (int i = 0; i < 120; ++i)
        ring.push_back(monitor_views_sample(now, newest + std::chrono::seconds(5 * (119 - i)), i));
    return ring;
}

// A full day of one-minute points up to `now_unix`, one minute without
// values at the middle of the day.
inline std::vector<vorlinth_monitoring::HistoryPoint> monitor_views_day(std::uint64_t now_unix) {
    std::vector<vorlinth_monitoring::HistoryPoint> day;
    const std::uint64_t first = (now_unix / 60) * 60 - 1'439 * 60;
    for (int i = 0; i < 1'440; ++i) {
        vorlinth_monitoring::HistoryPoint point;
        point.t = first + static_cast<std::uint64_t>(i) * 60;
        if (i != 720) {
            point.cpu = static_cast<float>(40 + 30 * std::sin(i / 90.0));
            point.mem = static_cast<float>(55 + 10 * std::cos(i / 200.0));
            point.disk = 60;
            point.rx = static_cast<float>(150'000 + 100'000 * std::sin(i / 60.0));
            point.tx = static_cast<float>(50'000 + 40'000 * std::cos(i / 45.0));
        }
        day.push_back(point);
    }
    return day;
}

// A snapshot of the ring with a status.
inline vorlinth_monitoring::MonitorSnapshot monitor_views_snapshot(std::vector<vorlinth_monitoring::SharedSample> ring,
                                                                   vorlinth_monitoring::MonitorStatus status) {
    vorlinth_monitoring::MonitorSnapshot snapshot;
    snapshot.latest_sample = ring.empty() ? nullptr : ring.back();
    snapshot.recent_samples = std::move(ring);
    snapshot.collection_status = status;
    return snapshot;
}

// Writes the ring and status into a monitor the test holds.
inline void monitor_views_write(const IdleMonitor& idle, const std::vector<vorlinth_monitoring::SharedSample>& ring,
                                vorlinth_monitoring::MonitorStatus status) {
    idle.state->change([&](vorlinth_monitoring::MonitorState& state) {
        state.recent_samples.assign(ring.begin(), ring.end());
        state.latest_sample = ring.empty() ? nullptr : ring.back();
        state.collection_status = status;
        return true;
    });
}

// A collection task stand-in that runs until its handle is dropped, so the
// monitor counts as running.
inline asio::awaitable<void> monitor_views_waiting_task() {
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
    co_await timer.async_wait(asio::use_awaitable);
}

inline void monitor_views_make_running(DesktopApp& app, IdleMonitor& idle) {
    auto task = app.native_runtime()->spawn(monitor_views_waiting_task());
    ASSERT_TRUE(task.has_value());
    idle.handle->collector_task = std::move(*task);
}

// A monitored host's page window: the host, its sessions and a monitor the
// test writes.
class HostPageWindow : public FleetPageWindow {
public:
    explicit HostPageWindow(ui_toolkit::Vec2 size, bool dark = false)
        : FleetPageWindow(size, dark, [this](DesktopApp& a, ui_toolkit::Ui& ui) {
              show_host_monitor_page(a, ui, shown);
              if (ui.copied_text()) copied = ui.copied_text();
          }) {}

    // A monitor over the session at `index` that the test writes; running
    // when asked.
    IdleMonitor& monitor(const vorlinth_domain::Uuid& host, std::size_t index, bool running) {
        monitors.push_back(idle_monitor(app->session_registry.sessions[index].session_id));
        if (running) monitor_views_make_running(*app, monitors.back());
        app->monitoring.monitors.insert_or_assign(host, std::move(monitors.back().handle));
        return monitors.back();
    }
    vorlinth_monitoring::MonitorCommand last_command() const { return monitors.back().commands->current(); }

    vorlinth_domain::Uuid shown;
    std::optional<std::string> copied;
    std::deque<IdleMonitor> monitors;
};

}  // namespace vorlinth_desktop::testing
