// A host monitor over a terminal session's own connection to a real sshd,
// driven by the app's frames: its statuses, its commands, the session's
// end, and the history file its samples fill.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/monitoring/monitor_pump.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_monitoring::MonitorCommand;
using vorlinth_monitoring::MonitorStatus;

// A minute's start in Unix milliseconds, where the monitor's wall clock
// begins.
constexpr std::uint64_t kHostMonitorSshdWallStart = 1'800'000'000'000;

// The sshd, its key already trusted, and the data file, made before the
// app that connects to them.
struct HostMonitorSshdServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-monitor-sshd"};
    vorlinth_domain::Uuid host;
    // Samples stamped so far: each one a minute and a second after the one
    // before, so every sample starts the next minute of the history.
    std::shared_ptr<std::atomic<std::uint64_t>> stamped = std::make_shared<std::atomic<std::uint64_t>>(0);

    std::filesystem::path history_folder() const { return dir.path() / "monitor-history"; }
};

// The app on a data file with one host of the sshd (logging in with its
// user key), in a headless window; the host's monitor rests an hour between
// collections, so whatever comes sooner was asked for; its history is kept
// in the test's folder.
class HostMonitorSshdRig : private HostMonitorSshdServer, public testing::RunningAppWindow {
public:
    HostMonitorSshdRig() : RunningAppWindow(app_with_host(*this)) {}

    using HostMonitorSshdServer::history_folder;
    using HostMonitorSshdServer::host;
    using HostMonitorSshdServer::sshd;

    // Opens the host's session as the hosts page does and waits until it
    // is a source to collect over.
    bool open_source() {
        before_update = [this](ui_toolkit::Ui& ui) {
            app->selected_host = host;
            open_selected_host(*app, ui);
        };
        frames(1);
        return frames_until([&] { return find_monitor_source(*app, host, 0) == std::optional<std::size_t>(0); });
    }
    const vorlinth_monitoring::MonitorHandle& monitor() const { return *app->monitoring.monitor(host); }
    MonitorStatus status() const { return vorlinth_monitoring::read_monitor_status(monitor()); }
    std::vector<vorlinth_monitoring::SharedSample> samples() const {
        return vorlinth_monitoring::read_monitor_snapshot(monitor()).recent_samples;
    }
    // Frames until the monitor holds `count` samples and collects.
    bool frames_until_samples(std::size_t count) {
        return frames_until([&] { return samples().size() >= count && status() == MonitorStatus::Collecting; });
    }
    // Frames until the monitor has ended with `ended`.
    bool frames_until_ended(MonitorStatus ended) {
        return frames_until([&] { return !monitor().running() && status() == ended; });
    }
    std::size_t connections_logged() const { return testing::sshd_connections_logged(sshd); }
    std::string describe() {
        std::string out = "status " + std::to_string(static_cast<int>(status())) + "\n";
        for (const auto& s : app->session_registry.sessions)
            out += "session " + std::to_string(static_cast<int>(s.status)) + ": " +
                   (s.last_failure ? s.last_failure->message : "") + "\n";
        return out + sshd.log();
    }

private:
    static std::unique_ptr<DesktopApp> app_with_host(HostMonitorSshdServer& server) {
        test_support::write_file(
            server.dir.path() / "known_hosts",
            "[127.0.0.1]:" + std::to_string(server.sshd.port()) + " " + server.sshd.host_public_key());
        auto service = vorlinth_vault_service::VaultService::open(server.dir.path() / "vault.json");
        const auto host = service.create_host_in_default_vault("alpha", "127.0.0.1", server.sshd.port(),
                                                               server.sshd.user(), std::nullopt);
        EXPECT_TRUE(host);
        if (host) server.host = host->id;
        EXPECT_TRUE(service.set_host_authentication(server.host.hyphenated(),
                                                    testing::sshd_user_key_authentication(server.sshd, service)));
        auto app = testing::make_desktop_app(service);
        // No keyring on the test machine.
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        auto& monitoring = app->monitoring;
        monitoring.history_store = vorlinth_monitoring::HistoryStore(server.history_folder());
        monitoring.timings.rest = std::chrono::hours(1);
        monitoring.timings.clocks = [stamped = server.stamped] {
            const std::uint64_t n = stamped->fetch_add(1);
            return vorlinth_monitoring::SampleClocks{.now = vorlinth_monitoring::MonitorClock::now(),
                                                     .wall_clock_ms = kHostMonitorSshdWallStart + n * 61'000};
        };
        return app;
    }
};

TEST(HostMonitorSshd, CollectsOverTheSessionsConnectionPausesRunsAgainAndEndsWithTheSession) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    HostMonitorSshdRig rig;
    ASSERT_TRUE(rig.open_source()) << rig.describe();
    const auto connections = rig.connections_logged();

    // Every collection permit held: the monitor waits for one, preparing.
    std::vector<vorlinth_sessions::Permit> held;
    while (auto permit = rig.app->monitoring.collection_limiter.try_acquire())
        held.push_back(std::move(*permit));
    start_host_monitor(*rig.app, rig.host, 0, nullptr);
    ASSERT_NE(rig.app->monitoring.monitor(rig.host), nullptr);
    EXPECT_EQ(rig.monitor().source_session, rig.app->session_registry.sessions[0].session_id);
    rig.frames(3);
    EXPECT_EQ(rig.status(), MonitorStatus::Preparing);
    EXPECT_TRUE(rig.samples().empty());
    held.clear();

    // The first sample, over the session's own connection: no new login.
    ASSERT_TRUE(rig.frames_until_samples(1)) << rig.describe();
    const auto first = rig.samples().front();
    EXPECT_EQ(first->raw_snapshot.os, "linux");
    EXPECT_TRUE(first->raw_snapshot.memory.has_value());
    EXPECT_TRUE(first->baseline);
    EXPECT_EQ(rig.connections_logged(), connections) << "the collector logged in again\n" << rig.describe();

    // Paused at once, not after the hour's rest; the sample stays.
    ASSERT_TRUE(send_host_monitor_command(*rig.app, rig.host, MonitorCommand::Pause));
    ASSERT_TRUE(rig.frames_until([&] { return rig.status() == MonitorStatus::Paused; })) << rig.describe();
    rig.frames(3);
    EXPECT_EQ(rig.samples().size(), 1u);
    EXPECT_TRUE(rig.monitor().running());

    // Run collects again at once, from a baseline. Its sample starts the
    // next minute: the first minute's line is written.
    ASSERT_TRUE(send_host_monitor_command(*rig.app, rig.host, MonitorCommand::Run));
    ASSERT_TRUE(rig.frames_until_samples(2)) << rig.describe();
    const auto second = rig.samples().back();
    EXPECT_TRUE(second->baseline);
    EXPECT_GT(second->wall_clock_ms, first->wall_clock_ms);
    rig.frames(2);
    const auto file = rig.app->monitoring.history_store.host_file(rig.host);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parent_path(), rig.history_folder());
    std::error_code missing;
    ASSERT_TRUE(std::filesystem::exists(*file, missing));
    const auto points = vorlinth_monitoring::parse_history_lines(test_support::read_file(*file));
    ASSERT_EQ(points.size(), 1u) << test_support::read_file(*file);
    EXPECT_EQ(points[0].t, kHostMonitorSshdWallStart / 1000);
    EXPECT_TRUE(points[0].mem.has_value());
    EXPECT_FALSE(points[0].cpu.has_value()) << "a Linux baseline has no CPU share";

    // Closing the session ends the monitor; its samples stay to age out.
    close_session_by_user(*rig.app, 0);
    ASSERT_TRUE(rig.frames_until_ended(MonitorStatus::Disconnected)) << rig.describe();
    EXPECT_EQ(rig.samples().size(), 2u);
    EXPECT_FALSE(send_host_monitor_command(*rig.app, rig.host, MonitorCommand::Run));
}

TEST(HostMonitorSshd, ClosingThePausedSessionEndsItsMonitorDisconnected) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    HostMonitorSshdRig rig;
    ASSERT_TRUE(rig.open_source()) << rig.describe();
    start_host_monitor(*rig.app, rig.host, 0, nullptr);
    ASSERT_TRUE(rig.frames_until_samples(1)) << rig.describe();
    ASSERT_TRUE(send_host_monitor_command(*rig.app, rig.host, MonitorCommand::Pause));
    ASSERT_TRUE(rig.frames_until([&] { return rig.status() == MonitorStatus::Paused; })) << rig.describe();

    close_session_by_user(*rig.app, 0);
    ASSERT_TRUE(rig.frames_until_ended(MonitorStatus::Disconnected)) << rig.describe();
    // One sample, so its minute is still open: nothing written yet.
    std::error_code missing;
    EXPECT_FALSE(std::filesystem::exists(*rig.app->monitoring.history_store.host_file(rig.host), missing));
}

// The host's monitoring tab as its user drives it: Start collects over the
// open session and shows the values, Pause shows at once, and closing the
// session shows the collection ended.
TEST(HostMonitorSshd, TheMonitoringTabStartsPausesAndShowsTheSessionsEnd) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    HostMonitorSshdRig rig;
    ASSERT_TRUE(rig.open_source()) << rig.describe();
    rig.app->monitoring.monitor_tabs.push_back(rig.host);
    rig.app->current_tab = {DesktopTab::HostMonitor{rig.host}};
    ASSERT_TRUE(rig.frames_until([&] { return rig.node("수집 시작", ui_toolkit::AccessRole::Button) != nullptr; }));
    EXPECT_NE(rig.node("● 중지"), nullptr);
    // The button, not the empty state's title of the same text under it.
    rig.click_at(rig.node("수집 시작", ui_toolkit::AccessRole::Button)->rect.center());
    ASSERT_NE(rig.app->monitoring.monitor(rig.host), nullptr);
    const auto shows_percent = [&] {
        for (const auto& n : rig.access())
            if (n.label.size() > 1 && n.label.ends_with("%") && n.label.find('.') != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(rig.frames_until([&] { return rig.node("● 수집 중") != nullptr && shows_percent(); }))
        << rig.describe();
    EXPECT_NE(rig.node("linux"), nullptr);
    EXPECT_NE(rig.node("CPU / RAM"), nullptr);

    rig.click_at(rig.node("일시정지", ui_toolkit::AccessRole::Button)->rect.center());
    // The rest between collections is an hour: only the command moves it.
    ASSERT_TRUE(rig.frames_until([&] { return rig.node("● 일시정지") != nullptr; })) << rig.describe();
    EXPECT_NE(rig.node("계속", ui_toolkit::AccessRole::Button), nullptr);
    EXPECT_EQ(rig.node("일시정지", ui_toolkit::AccessRole::Button), nullptr);
    const auto shot = rig.shot();
    testing::keep_screenshot(shot, "host-monitor-sshd-paused");

    close_session_by_user(*rig.app, 0);
    rig.app->current_tab = {DesktopTab::HostMonitor{rig.host}};
    // The state and the toolbar's button come with the monitor's end, which
    // a loaded machine may show a frame apart: waited for together.
    ASSERT_TRUE(rig.frames_until([&] {
        return rig.node("● 연결 종료") != nullptr && rig.node("수집 시작", ui_toolkit::AccessRole::Button) != nullptr;
    })) << rig.describe();
    EXPECT_FALSE(rig.node("수집 시작", ui_toolkit::AccessRole::Button)->enabled) << "the session is gone";
}

}  // namespace
}  // namespace vorlinth_desktop
