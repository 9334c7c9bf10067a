// Which session a host is collected over, and what starting its monitor
// does to the monitors, the tabs and the placement queue.
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "monitor_fixture.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_sessions::SessionState;

// A session of `host` in `state`, with an SSH connection to lend or none.
vorlinth_sessions::TerminalSession host_monitor_start_session(const Uuid& host, SessionState state, bool linked) {
    auto session = testing::open_session(host);
    session.status = state;
    if (linked) session.connection->ssh_link->store({});
    return session;
}

TEST(HostMonitorStart, TheSourceIsTheGivenTheChosenOrTheOnlyEligibleSession) {
    const Uuid host = Uuid::new_v4();
    const Uuid other_host = Uuid::new_v4();
    enum class Choice { None, CollectionSource, MonitorSession };
    struct Case {
        const char* what;
        // Per session: its host, state, link.
        std::vector<std::tuple<Uuid, SessionState, bool>> sessions;
        Choice choice;
        std::size_t chosen;  // the session the choice names
        std::optional<std::size_t> given;
        std::optional<std::size_t> source;
    };
    const auto on = SessionState::Connected;
    const auto off = SessionState::Closed;
    const Case cases[] = {
        {"the only eligible one", {{host, on, true}}, Choice::None, 0, std::nullopt, 0},
        {"two and no choice", {{host, on, true}, {host, on, true}}, Choice::None, 0, std::nullopt, std::nullopt},
        {"not connected, no link, another host's: none eligible",
         {{host, SessionState::Connecting, true}, {host, on, false}, {other_host, on, true}},
         Choice::None,
         0,
         std::nullopt,
         std::nullopt},
        {"one eligible among the ineligible",
         {{other_host, on, true}, {host, off, true}, {host, on, true}},
         Choice::None,
         0,
         std::nullopt,
         2},
        {"the chosen one of two", {{host, on, true}, {host, on, true}}, Choice::CollectionSource, 1, std::nullopt, 1},
        {"the chosen one disconnected, another connected",
         {{host, off, true}, {host, on, true}},
         Choice::CollectionSource,
         0,
         std::nullopt,
         std::nullopt},
        {"the monitor's session when nothing was chosen",
         {{host, on, true}, {host, on, true}},
         Choice::MonitorSession,
         1,
         std::nullopt,
         1},
        {"the monitor's session gone, another connected",
         {{host, off, false}, {host, on, true}},
         Choice::MonitorSession,
         0,
         std::nullopt,
         std::nullopt},
        {"given and eligible, whatever was chosen",
         {{host, on, true}, {host, on, true}},
         Choice::CollectionSource,
         1,
         0,
         0},
        {"given and not eligible", {{host, on, false}, {host, on, true}}, Choice::None, 0, 0, std::nullopt},
        {"given and another host's", {{other_host, on, true}}, Choice::None, 0, 0, std::nullopt},
        {"given past the list", {{host, on, true}}, Choice::None, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PrefsFolder prefs;
        auto app = testing::make_desktop_app(std::string("no data file"));
        for (const auto& [of, state, linked] : c.sessions)
            app->session_registry.sessions.push_back(host_monitor_start_session(of, state, linked));
        const Uuid chosen = app->session_registry.sessions[c.chosen].session_id;
        std::optional<testing::IdleMonitor> monitor;
        if (c.choice == Choice::CollectionSource) app->monitoring.collection_sources[host] = chosen;
        if (c.choice == Choice::MonitorSession) {
            monitor = testing::idle_monitor(chosen);
            app->monitoring.monitors.emplace(host, std::move(monitor->handle));
        }
        EXPECT_EQ(find_monitor_source(*app, host, c.given), c.source);
        app->shutdown();
    }
}

// Waits until the host's monitor's collection task has ended; false when
// that took far longer than it ever should.
bool host_monitor_start_ended(const vorlinth_monitoring::MonitorHandle& handle) {
    return testing::wait_until([&] { return !handle.running(); });
}

TEST(HostMonitorStart, AFinishedMonitorIsReplacedEmptyARunningOneIsLeftAlone) {
    const Uuid host = Uuid::new_v4();
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    // The collections over the borrowed stand-in connection fail; the long
    // rest keeps the new monitor running until it is told to stop.
    app->monitoring.timings.rest = std::chrono::hours(1);
    app->session_registry.sessions.push_back(host_monitor_start_session(host, SessionState::Connected, true));
    const Uuid source = app->session_registry.sessions[0].session_id;
    // The host's earlier monitor, finished, with a sample.
    auto finished = testing::idle_monitor(source);
    testing::push_idle_sample(finished, testing::os_snapshot("linux"));
    const auto* old_handle = finished.handle.get();
    app->monitoring.monitors.emplace(host, std::move(finished.handle));
    app->monitoring.monitor_tabs = {Uuid::new_v4()};

    start_host_monitor(*app, host, 0, nullptr);
    const auto* started = app->monitoring.monitor(host);
    ASSERT_NE(started, nullptr);
    EXPECT_NE(started, old_handle);
    EXPECT_TRUE(started->running());
    EXPECT_EQ(started->source_session, source);
    EXPECT_TRUE(vorlinth_monitoring::read_monitor_snapshot(*started).recent_samples.empty());
    EXPECT_EQ(app->monitoring.monitor_tabs.size(), 2u);
    EXPECT_EQ(app->monitoring.monitor_tabs.back(), host);
    const auto* shown = std::get_if<DesktopTab::HostMonitor>(&app->current_tab.value);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->host, host);
    ASSERT_EQ(app->workspace.shared->placement_events.size(), 1u);
    const auto& placed = app->workspace.shared->placement_events[0];
    EXPECT_EQ(placed.event, workspace_records::WorkspaceEvent::Collection);
    EXPECT_EQ(placed.host, host);
    EXPECT_FALSE(placed.session);

    // Running: a second start changes nothing, not even the selected tab.
    app->current_tab = {DesktopTab::Vaults{}};
    start_host_monitor(*app, host, 0, nullptr);
    EXPECT_EQ(app->monitoring.monitor(host), started);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(app->workspace.shared->placement_events.size(), 1u);

    // Stopped, it is replaced again; its tab is not added twice.
    ASSERT_TRUE(send_host_monitor_command(*app, host, vorlinth_monitoring::MonitorCommand::Stop));
    ASSERT_TRUE(host_monitor_start_ended(*started));
    EXPECT_EQ(vorlinth_monitoring::read_monitor_status(*started), vorlinth_monitoring::MonitorStatus::Stopped);
    start_host_monitor(*app, host, 0, nullptr);
    EXPECT_NE(app->monitoring.monitor(host), started);
    EXPECT_EQ(app->monitoring.monitor_tabs.size(), 2u);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::HostMonitor>());
    EXPECT_EQ(app->workspace.shared->placement_events.size(), 2u);
    app->shutdown();
}

// An app dropped without its shutdown, as a test that fails an ASSERT
// drops it, ends a running monitor's tasks while their runtime still runs
// them: dropped after the runtime, the monitor's handle woke a waiting task
// into the runtime's freed executor.
TEST(HostMonitorStart, AnAppDroppedWithoutItsShutdownEndsItsMonitorFirst) {
    const Uuid host = Uuid::new_v4();
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    app->monitoring.timings.rest = std::chrono::hours(1);
    app->session_registry.sessions.push_back(host_monitor_start_session(host, SessionState::Connected, true));
    start_host_monitor(*app, host, 0, nullptr);
    const auto* started = app->monitoring.monitor(host);
    ASSERT_NE(started, nullptr);
    ASSERT_TRUE(started->running());
    const auto state = started->state_reader.clone();
    app.reset();
    EXPECT_TRUE(state.closed()) << "no task of the monitor is left to write its state";
}

TEST(HostMonitorStart, ASessionThatIsNoSourceStartsNothing) {
    const Uuid host = Uuid::new_v4();
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    app->session_registry.sessions.push_back(host_monitor_start_session(host, SessionState::Connected, false));
    start_host_monitor(*app, host, 0, nullptr);
    start_host_monitor(*app, host, 3, nullptr);
    EXPECT_TRUE(app->monitoring.monitors.empty());
    EXPECT_TRUE(app->monitoring.monitor_tabs.empty());
    EXPECT_TRUE(app->workspace.shared->placement_events.empty());
    EXPECT_FALSE(send_host_monitor_command(*app, host, vorlinth_monitoring::MonitorCommand::Pause));
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
