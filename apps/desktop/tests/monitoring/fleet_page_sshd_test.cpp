// The fleet page end to end in the running app against a real sshd: the
// vault screen's monitoring entry shows the page, two hosts with terminal
// sessions are ticked and started together until both collect, and a bulk
// pause lists each host paused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// The sshd, its key already trusted, and a data file with two hosts of it.
struct FleetPageSshdServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-fleet-sshd"};
    vorlinth_domain::Uuid alpha;
    vorlinth_domain::Uuid beta;
};

class FleetPageSshdRig : private FleetPageSshdServer, public testing::RunningAppWindow {
public:
    FleetPageSshdRig() : RunningAppWindow(app_with_hosts(*this)) {}

    using FleetPageSshdServer::alpha;
    using FleetPageSshdServer::beta;
    using FleetPageSshdServer::sshd;

    // Opens a terminal session to each host as the hosts page does and
    // waits until both can be collected from.
    bool open_sources() {
        before_update = [this](ui_toolkit::Ui& ui) {
            for (const auto& host : {alpha, beta}) {
                app->selected_host = host;
                open_selected_host(*app, ui);
            }
        };
        frames(1);
        return frames_until([&] {
            return find_monitor_source(*app, alpha).has_value() && find_monitor_source(*app, beta).has_value();
        });
    }
    // Status cells whose text starts with `status` (a paused row's sample
    // is stale too: "일시정지 · 갱신 지연").
    std::size_t count(std::string_view status, AccessRole role) const {
        std::size_t n = 0;
        for (const auto& node : access())
            if (node.label.starts_with(status) && node.role == role) ++n;
        return n;
    }
    // Clicks the topmost widget with the label: the bulk bar's button
    // rather than a row's of the same name.
    bool click_top(std::string_view label) {
        const ui_toolkit::AccessNode* top = nullptr;
        for (const auto& node : access())
            if (node.label == label && node.role == AccessRole::Button && (!top || node.rect.min.y < top->rect.min.y))
                top = &node;
        if (!top) return false;
        click_at(top->rect.center(), true);
        frames(1);
        return true;
    }
    // Back to the vault screen's fleet page, as the tab strip's vault tab
    // would.
    void show_vaults() {
        before_update = [this](ui_toolkit::Ui&) { app->current_tab = {DesktopTab::Vaults{}}; };
        frames(2);
    }

private:
    static std::unique_ptr<DesktopApp> app_with_hosts(FleetPageSshdServer& server) {
        test_support::write_file(
            server.dir.path() / "known_hosts",
            "[127.0.0.1]:" + std::to_string(server.sshd.port()) + " " + server.sshd.host_public_key());
        auto service = vorlinth_vault_service::VaultService::open(server.dir.path() / "vault.json");
        const auto authentication = testing::sshd_user_key_authentication(server.sshd, service);
        for (auto [name, id] : {std::pair{"alpha", &server.alpha}, std::pair{"beta", &server.beta}}) {
            const auto host = service.create_host_in_default_vault(name, "127.0.0.1", server.sshd.port(),
                                                                   server.sshd.user(), std::nullopt);
            EXPECT_TRUE(host);
            if (!host) continue;
            *id = host->id;
            EXPECT_TRUE(service.set_host_authentication(host->id.hyphenated(), authentication));
        }
        auto app = testing::make_desktop_app(service);
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        app->monitoring.history_store = vorlinth_monitoring::HistoryStore(server.dir.path() / "monitor-history");
        // Every sample after the first is asked for, never waited on.
        app->monitoring.timings.rest = std::chrono::hours(1);
        // The samples are this machine's own: a loaded test machine must not
        // turn the rows to "주의" before they read "수집 중".
        app->monitoring.preferences.policy = {.cpu = 100, .memory = 100, .disk = 100};
        return app;
    }
};

TEST(FleetPageSshd, TwoHostsTickedStartTogetherCollectAndPauseEachOne) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    FleetPageSshdRig rig;
    ASSERT_TRUE(rig.open_sources()) << rig.describe_sessions();

    // The vault screen's monitoring entry routes to the page itself.
    rig.show_vaults();
    ASSERT_TRUE(rig.click("모니터링")) << "the sidebar's entry";
    rig.frames(2);
    EXPECT_EQ(rig.app->vault_section, VaultSection::Monitoring);
    EXPECT_FALSE(rig.node("show_fleet_page")) << "no placeholder";
    ASSERT_TRUE(rig.node("필터", AccessRole::Button));
    ASSERT_TRUE(rig.node("alpha", AccessRole::CheckBox));
    testing::keep_screenshot(rig.shot(), "fleet-page-sshd-routed");

    for (const char* name : {"alpha", "beta"}) {
        const auto* box = rig.node(name, AccessRole::CheckBox);
        ASSERT_NE(box, nullptr) << name;
        rig.click_at(box->rect.center(), true);
        // The bulk bar shows above the rows from the next frame on.
        rig.frames(2);
    }
    ASSERT_EQ(rig.app->monitoring.fleet.selected_hosts.size(), 2u);
    ASSERT_TRUE(rig.node("2개 선택", AccessRole::Label));
    ASSERT_TRUE(rig.click_top("수집 시작"));
    EXPECT_EQ(rig.app->monitoring.fleet.bulk_results,
              (std::vector<vorlinth_monitoring::BulkResult>{{true, std::min(rig.alpha, rig.beta), "수집 시작"},
                                                            {true, std::max(rig.alpha, rig.beta), "수집 시작"}}));

    // Starting opened the hosts' monitoring tabs; the page shows both
    // collecting once their first samples are in.
    rig.show_vaults();
    const bool collecting = rig.frames_until([&] { return rig.count("수집 중", AccessRole::Label) >= 2; });
    if (!collecting) {
        testing::keep_screenshot(rig.shot(), "fleet-page-sshd-not-collecting");
        for (const auto& [host, monitor] : rig.app->monitoring.monitors)
            ADD_FAILURE() << "status " << int(vorlinth_monitoring::read_monitor_status(*monitor)) << " running "
                          << monitor->running() << " tab " << rig.app->current_tab.value.index();
    }
    ASSERT_TRUE(collecting) << rig.describe_sessions();
    testing::keep_screenshot(rig.shot(), "fleet-page-sshd-collecting");

    ASSERT_TRUE(rig.click_top("일시정지"));
    ASSERT_TRUE(rig.node("적용: 2 / 2", AccessRole::Button));
    ASSERT_TRUE(rig.click_top("적용: 2 / 2"));
    rig.frames(1);
    EXPECT_TRUE(rig.node("alpha · 적용 · 일시정지", AccessRole::Label));
    EXPECT_TRUE(rig.node("beta · 적용 · 일시정지", AccessRole::Label));
    EXPECT_TRUE(rig.frames_until([&] { return rig.count("일시정지", AccessRole::Label) >= 2; }))
        << "both rows paused";
    testing::keep_screenshot(rig.shot(), "fleet-page-sshd-paused");
}

}  // namespace
}  // namespace vorlinth_desktop
