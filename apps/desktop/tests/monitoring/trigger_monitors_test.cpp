// The app's host monitors as the trigger rules and the scenes read them:
// the figures of a collecting monitor reach the rows the engine builds its
// contexts from, a monitor that is not collecting gives none.
#include "vorlinth_desktop/monitoring/trigger_monitors.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "../scenes/classic_scene_testing.hpp"
#include "monitor_fixture.hpp"
#include "vorlinth_desktop/scenes/hacker_console.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Two samples of one boot, five seconds apart: CPU 25 % over the interval,
// 3,000 bytes received per second, a disk df calls 47 % full (450 used and
// 500 available of 1,000, 50 kept back for root), memory 75 % used.
vorlinth_monitoring::RawSnapshot trigger_monitors_snapshot(std::uint64_t busy, std::uint64_t total,
                                                           std::uint64_t received, double uptime) {
    auto snapshot = testing::os_snapshot("linux");
    snapshot.boot = "1700000000";
    snapshot.uptime = uptime;
    snapshot.cpu = vorlinth_monitoring::Cpu{busy, total};
    snapshot.memory = vorlinth_monitoring::Memory{400, 100};
    snapshot.disks = {{"/", 1000, 500, 450}};
    snapshot.network = {{"eth0", received, 0}};
    return snapshot;
}

TEST(TriggerMonitors, ACollectingMonitorFeedsTheRulesItsFiguresAndAnotherNone) {
    vorlinth_monitoring::MonitoringState monitoring{false, {}, std::nullopt};
    const Uuid host = Uuid::new_v4(), unmonitored = Uuid::new_v4();
    auto idle = testing::idle_monitor(Uuid::new_v4());
    const auto start = vorlinth_monitoring::MonitorClock::now();
    testing::push_idle_sample(idle, trigger_monitors_snapshot(100, 1000, 10'000, 50),
                              {.now = start, .wall_clock_ms = 1});
    testing::push_idle_sample(idle, trigger_monitors_snapshot(150, 1200, 25'000, 55),
                              {.now = start + std::chrono::seconds(5), .wall_clock_ms = 2});
    const auto* writer = idle.state.get();
    monitoring.monitors.emplace(host, std::move(idle.handle));
    const TriggerMonitors source(monitoring);

    std::vector<vorlinth_triggers::EngineSession> sessions(3);
    sessions[0].host_id = host;
    sessions[0].title = "web";
    sessions[1].host_id = unmonitored;
    sessions[1].title = "db";
    sessions[2].title = "local";
    const auto now = start + std::chrono::seconds(6);
    auto rows = vorlinth_triggers::collect_session_metrics(sessions, source, now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].cpu.value_or(-1), 25.0);
    EXPECT_DOUBLE_EQ(rows[0].memory.value_or(-1), 75.0);
    EXPECT_DOUBLE_EQ(rows[0].disk.value_or(-1), 450.0 * 100 / 950) << "df's share, not size less available";
    EXPECT_DOUBLE_EQ(rows[0].receive.value_or(-1), 3000.0);
    EXPECT_EQ(rows[0].receive_history, std::vector<double>{3000.0}) << "the first sample has no rate";
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(rows[i].cpu || rows[i].memory || rows[i].disk || rows[i].receive) << rows[i].title;
        EXPECT_FALSE(rows[i].has_snapshot) << rows[i].title;
    }
    EXPECT_FALSE(source.read_monitor_snapshot(unmonitored));

    // A sample of 16 seconds or more, or a monitor that is not collecting,
    // gives the rules nothing.
    rows = vorlinth_triggers::collect_session_metrics(sessions, source, start + std::chrono::seconds(21));
    EXPECT_FALSE(rows[0].cpu);
    writer->change([](vorlinth_monitoring::MonitorState& state) {
        state.collection_status = vorlinth_monitoring::MonitorStatus::Paused;
        return true;
    });
    EXPECT_FALSE(source.read_monitor_snapshot(host)->collecting);
    rows = vorlinth_triggers::collect_session_metrics(sessions, source, now);
    EXPECT_FALSE(rows[0].cpu);
    EXPECT_TRUE(rows[0].has_snapshot);
}

// The hacker console's session card for the app's rows: whether it says
// the host is not being collected.
bool console_says_not_collecting(const DesktopApp& app) {
    const auto rows = scene_session_rows(app);
    scene_testing::SceneTestCanvas c;
    paint_sessions_panel(c.canvas, {{0, 0}, {300, 400}}, rows);
    return scene_testing::find_text(c.list, "수집 안 함").has_value();
}

// The app reads its own monitors: the scenes' rows (which say "수집 안 함"
// without figures) show a collecting host's CPU and memory, and so does the
// hacker console's card of that session.
TEST(TriggerMonitors, TheScenesOfTheAppShowTheFiguresOfItsMonitors) {
    // The app's shutdown saves its preferences: into a folder of the test's.
    const testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    const Uuid host = Uuid::new_v4();
    auto session = testing::open_session(host);
    session.status = vorlinth_sessions::SessionState::Connected;
    app->session_registry.sessions.push_back(std::move(session));
    EXPECT_FALSE(scene_session_rows(*app).front().has_snapshot) << "no monitor yet";
    EXPECT_TRUE(console_says_not_collecting(*app)) << "no monitor yet";

    auto idle = testing::idle_monitor(app->session_registry.sessions.front().session_id);
    const auto start = vorlinth_monitoring::MonitorClock::now();
    testing::push_idle_sample(idle, trigger_monitors_snapshot(100, 1000, 10'000, 50),
                              {.now = start, .wall_clock_ms = 1});
    testing::push_idle_sample(idle, trigger_monitors_snapshot(150, 1200, 25'000, 55), vorlinth_monitoring::clocks_now());
    app->monitoring.monitors.emplace(host, std::move(idle.handle));
    const auto rows = scene_session_rows(*app);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].has_snapshot);
    EXPECT_DOUBLE_EQ(rows[0].cpu.value_or(-1), 25.0);
    EXPECT_DOUBLE_EQ(rows[0].memory.value_or(-1), 75.0);
    EXPECT_FALSE(console_says_not_collecting(*app)) << "the hacker console shows the host as collected";
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
