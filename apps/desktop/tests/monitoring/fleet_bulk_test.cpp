// The fleet table's bulk actions against the app's sessions and monitors:
// one result per ticked host in ascending id order, what each outcome does
// to the monitors, the tabs and the placement queue, and the result lines.
#include "vorlinth_desktop/monitoring/fleet/table/bulk_actions.hpp"

#include <gtest/gtest.h>

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "fleet_shot.hpp"
#include "monitor_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_monitoring::BulkAction;
using vorlinth_monitoring::BulkResult;
using vorlinth_monitoring::MonitorCommand;
using vorlinth_monitoring::MonitorStatus;
using vorlinth_sessions::SessionState;

// The argument becomes the first byte and nothing else is set, so a test can pick where a host
// falls in the id order. The order test needs unsigned bytes: as signed values 0x80 and 0xF0 would
// be negative and come before 0x10.
Uuid fleet_bulk_id(std::uint8_t first) {
    Uuid id;
    id.bytes[0] = first;
    return id;
}

// A session of `host` in `state`, with a stand-in SSH connection or none.
vorlinth_sessions::TerminalSession fleet_bulk_session(const Uuid& host, SessionState state, bool linked) {
    auto session = testing::open_session(host);
    session.status = state;
    // With linked false the link stays as open_session left it, and Start then answers "지원되지 않는
    // 서버" even though the session is Connected.
    if (linked) session.connection->ssh_link->store({});
    return session;
}

// A monitor whose collection task never gets to run, so it reads as
// running; the test writes its status and reads its commands.
struct FleetBulkMonitor {
    // The test's end of the state cell. The app's handle owns the reader, so a status written here
    // is the one the app sees.
    std::unique_ptr<vorlinth_monitoring::MonitorStateWriter> state;
    // Held by pointer so that a test can drop the reader midway and let the app write to a cell
    // nobody reads.
    std::unique_ptr<vorlinth_monitoring::MonitorCommandReader> commands;
};

// Puts a monitor into the app's map without a Start. The handle keeps the state reader and the
// command writer, the returned struct keeps the opposite ends, and so the test plays the part of
// the collection task. Dropping the returned struct drops the command reader.
FleetBulkMonitor fleet_bulk_running(DesktopApp& app, asio::io_context& idle, const Uuid& host, const Uuid& source,
                                    MonitorStatus status) {
    auto [state_writer, state_reader] = vorlinth_sessions::watch_cell(vorlinth_monitoring::MonitorState{});
    // A paused monitor begins with Pause in its command cell, so a later Run is a visible change.
    // Beginning with Run would let the "계속" check pass without a command being sent.
    auto [command_writer, command_reader] =
        vorlinth_sessions::watch_cell(status == MonitorStatus::Paused ? MonitorCommand::Pause : MonitorCommand::Run);
    // The coroutine would return at once, but nothing runs the idle context, so the task stays
    // unfinished. The lambda captures nothing, so the coroutine needs nothing from the closure
    // that ends with this statement.
    auto task = vorlinth_sessions::spawn_task(idle.get_executor(), []() -> asio::awaitable<void> { co_return; }());
    auto handle = std::make_unique<vorlinth_monitoring::MonitorHandle>(
        std::move(state_reader), std::move(command_writer), vorlinth_ssh::CancellationToken{}, std::move(task),
        vorlinth_sessions::TaskHandle{}, vorlinth_ssh::CancellationToken{});
    handle->source_session = source;
    FleetBulkMonitor monitor{std::make_unique<vorlinth_monitoring::MonitorStateWriter>(std::move(state_writer)),
                             std::make_unique<vorlinth_monitoring::MonitorCommandReader>(std::move(command_reader))};
    // The reader has already moved into the handle, but both ends share one cell, so the status
    // still reaches it.
    monitor.state->change([&](vorlinth_monitoring::MonitorState& s) {
        s.collection_status = status;
        return true;
    });
    app.monitoring.monitors.insert_or_assign(host, std::move(handle));
    return monitor;
}

// The app of one test; the never-run context outlives it.
struct FleetBulkApp {
    // Members are destroyed in reverse order, so this one must stay first: the app and its
    // monitors' tasks go before the context they were spawned on.
    asio::io_context idle;
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    FleetBulkApp() {
        // Stand-in connections fail their collections; the long rest keeps
        // a started monitor running until the app goes.
        app->monitoring.timings.rest = std::chrono::hours(1);
    }
    // A destructor's body runs before its members are destroyed, so the app shuts down while the
    // context and the folder still exist.
    ~FleetBulkApp() { app->shutdown(); }
    FleetBulkApp(const FleetBulkApp&) = delete;
    FleetBulkApp& operator=(const FleetBulkApp&) = delete;

    // Replaces the whole selection, so ticks from an earlier step do not carry over.
    void tick(std::initializer_list<Uuid> hosts) { app->monitoring.fleet.selected_hosts = hosts; }
    // Returns a reference to the app's own result list, not a copy. The next run changes what an
    // earlier reference shows, so check one action's results before running another.
    const std::vector<BulkResult>& run(BulkAction action) {
        run_bulk_action(*app, action, nullptr);
        return app->monitoring.fleet.bulk_results;
    }
    Uuid add_session(const Uuid& host, SessionState state, bool linked) {
        app->session_registry.sessions.push_back(fleet_bulk_session(host, state, linked));
        return app->session_registry.sessions.back().session_id;
    }
};

TEST(FleetBulk, EveryActionOnAHostWithoutAConnectedSessionIsNoConnection) {
    FleetBulkApp f;
    const Uuid host = fleet_bulk_id(1);
    // The session has its SSH link, so the Closed state alone makes the host count as unconnected.
    f.add_session(host, SessionState::Closed, true);
    f.tick({host});
    for (const auto action : {BulkAction::Start, BulkAction::Pause, BulkAction::Stop}) {
        const auto& results = f.run(action);
        // One result after each of the three runs shows that a run replaces the earlier results
        // instead of adding to them.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], (BulkResult{false, host, "연결 없음"}));
    }
    EXPECT_TRUE(f.app->monitoring.monitors.empty());
}

TEST(FleetBulk, PauseAndStopReachOnlyARunningMonitor) {
    FleetBulkApp f;
    const Uuid ended = fleet_bulk_id(1);
    const Uuid running = fleet_bulk_id(2);
    const Uuid source_ended = f.add_session(ended, SessionState::Connected, true);
    const Uuid source_running = f.add_session(running, SessionState::Connected, true);
    auto finished = testing::idle_monitor(source_ended);
    // This host has an entry in the map but no running monitor, so finding an entry is not enough
    // to report an action as applied.
    f.app->monitoring.monitors.emplace(ended, std::move(finished.handle));
    auto live = fleet_bulk_running(*f.app, f.idle, running, source_running, MonitorStatus::Collecting);
    f.tick({running, ended});
    const auto& paused = f.run(BulkAction::Pause);
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[0], (BulkResult{false, ended, "미수집"}));
    EXPECT_EQ(paused[1], (BulkResult{true, running, "일시정지"}));
    EXPECT_EQ(live.commands->current(), MonitorCommand::Pause);
    const auto& stopped = f.run(BulkAction::Stop);
    EXPECT_EQ(stopped[1], (BulkResult{true, running, "중지"}));
    EXPECT_EQ(live.commands->current(), MonitorCommand::Stop);
    // Without a reader the command is lost, the result still says applied.
    live.commands.reset();
    // The monitor's task never runs, so the Stop above did not end it and this Pause still finds
    // it running.
    EXPECT_EQ(f.run(BulkAction::Pause)[1], (BulkResult{true, running, "일시정지"}));
}

TEST(FleetBulk, StartContinuesAPausedHostAndLeavesACollectingOneAlone) {
    FleetBulkApp f;
    const Uuid paused = fleet_bulk_id(1);
    const Uuid collecting = fleet_bulk_id(2);
    const Uuid paused_source = f.add_session(paused, SessionState::Connected, true);
    const Uuid collecting_source = f.add_session(collecting, SessionState::Connected, true);
    auto held = fleet_bulk_running(*f.app, f.idle, paused, paused_source, MonitorStatus::Paused);
    auto busy = fleet_bulk_running(*f.app, f.idle, collecting, collecting_source, MonitorStatus::Collecting);
    // Starting from another tab makes a switch to the monitor tab, or its absence, visible.
    f.app->current_tab = {DesktopTab::Vaults{}};

    f.tick({collecting});
    EXPECT_EQ(f.run(BulkAction::Start), (std::vector<BulkResult>{{false, collecting, "수집 중"}}));
    EXPECT_TRUE(f.app->current_tab.is<DesktopTab::Vaults>()) << "nothing changed";
    EXPECT_TRUE(f.app->monitoring.monitor_tabs.empty());
    EXPECT_TRUE(f.app->workspace.shared->placement_events.empty());

    // Paused (the cell holds its pause); any failure is continued the same way.
    ASSERT_EQ(held.commands->current(), MonitorCommand::Pause);
    f.tick({paused});
    EXPECT_EQ(f.run(BulkAction::Start), (std::vector<BulkResult>{{true, paused, "계속"}}));
    EXPECT_EQ(held.commands->current(), MonitorCommand::Run);
    EXPECT_EQ(f.app->monitoring.monitor_tabs, std::vector<Uuid>{paused});
    const auto* shown = std::get_if<DesktopTab::HostMonitor>(&f.app->current_tab.value);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->host, paused);
    ASSERT_EQ(f.app->workspace.shared->placement_events.size(), 1u);
    EXPECT_EQ(f.app->workspace.shared->placement_events[0].host, paused);
    EXPECT_FALSE(f.app->workspace.shared->placement_events[0].session);
    // Its tab is not added twice.
    f.run(BulkAction::Start);
    // The test never writes a new status, so the second Start meets a paused monitor again.
    EXPECT_EQ(f.app->monitoring.monitor_tabs.size(), 1u);
}

TEST(FleetBulk, StartWithoutASourceNamesWhatIsMissing) {
    FleetBulkApp f;
    const Uuid two_sessions = fleet_bulk_id(1);
    const Uuid no_ssh = fleet_bulk_id(2);
    f.add_session(two_sessions, SessionState::Connected, true);
    const Uuid chosen = f.add_session(two_sessions, SessionState::Connected, true);
    f.add_session(no_ssh, SessionState::Connected, false);
    f.tick({no_ssh, two_sessions});
    // Host 1 has two usable sessions and no choice between them; host 2 has a connected session
    // without SSH. Neither refusal leaves a monitor behind.
    EXPECT_EQ(f.run(BulkAction::Start), (std::vector<BulkResult>{{false, two_sessions, "수집 연결 선택"},
                                                                 {false, no_ssh, "지원되지 않는 서버"}}));
    EXPECT_TRUE(f.app->monitoring.monitors.empty());
    // Once a source is chosen the host starts.
    f.app->monitoring.collection_sources[two_sessions] = chosen;
    f.tick({two_sessions});
    EXPECT_EQ(f.run(BulkAction::Start), (std::vector<BulkResult>{{true, two_sessions, "수집 시작"}}));
    ASSERT_NE(f.app->monitoring.monitor(two_sessions), nullptr);
    // The chosen session is the second one added, so simply taking the first match would fail
    // here.
    EXPECT_EQ(f.app->monitoring.monitor(two_sessions)->source_session, chosen);
}

TEST(FleetBulk, SeveralHostsGoInAscendingIdOrderAndTheLastStartedTabIsCurrent) {
    FleetBulkApp f;
    const Uuid first = fleet_bulk_id(0x10);
    const Uuid middle = fleet_bulk_id(0x80);
    const Uuid last = fleet_bulk_id(0xF0);
    // Sessions are added and hosts ticked out of id order, so the expected order can come from
    // neither.
    f.add_session(last, SessionState::Connected, true);
    f.add_session(first, SessionState::Connected, true);
    f.add_session(middle, SessionState::Closed, true);
    f.tick({last, middle, first});
    // The refused middle host does not end the run: the last one still starts, and its tab becomes
    // current.
    EXPECT_EQ(f.run(BulkAction::Start), (std::vector<BulkResult>{{true, first, "수집 시작"},
                                                                 {false, middle, "연결 없음"},
                                                                 {true, last, "수집 시작"}}));
    EXPECT_EQ(f.app->monitoring.monitor_tabs, (std::vector<Uuid>{first, last}));
    const auto* shown = std::get_if<DesktopTab::HostMonitor>(&f.app->current_tab.value);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->host, last);
    EXPECT_EQ(f.app->monitoring.fleet.selected_hosts.size(), 3u) << "the ticks stay";
}

TEST(FleetBulk, TheResultSectionCountsAppliedResultsAndNamesDeletedHostsWithADash) {
    const Uuid kept = fleet_bulk_id(1);
    const Uuid other = fleet_bulk_id(2);
    const Uuid deleted = fleet_bulk_id(3);
    std::vector<vorlinth_monitoring::FleetRow> rows(2);
    rows[0].host_id = kept;
    rows[0].name = "web-1";
    rows[1].host_id = other;
    rows[1].name = "web-2";
    // Two of the three are true, which gives "적용: 2 / 3". The third host has no row, so a dash
    // takes the place of its name, yet it stays in the count.
    const std::vector<BulkResult> results{{true, kept, "수집 시작"}, {false, other, "연결 없음"}, {true, deleted, "계속"}};
    const auto shot = testing::fleet_shot(
        "fleet-bulk-results", {480, 200}, [&](ui_toolkit::Ui& ui) { bulk_result_section(ui, results, rows); },
        [&](ui_toolkit::Application& app, ui_toolkit::WindowHandle window) {
            testing::fleet_shot_click(app, window, "적용: 2 / 3");
            app.step(true);
        });
    EXPECT_TRUE(testing::fleet_shot_node(shot, ui_toolkit::AccessRole::Button, "적용: 2 / 3"));
    std::vector<std::string> lines;
    // The clicked heading is a Button, so picking Labels leaves just the result lines.
    for (const auto& node : shot.access)
        if (node.role == ui_toolkit::AccessRole::Label) lines.push_back(node.label);
    EXPECT_EQ(lines, (std::vector<std::string>{"web-1 · 적용 · 수집 시작", "web-2 · 제외 · 연결 없음",
                                               "— · 적용 · 계속"}));
}

}  // namespace
}  // namespace vorlinth_desktop
