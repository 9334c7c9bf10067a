// Connections that fail, in the built program through X input alone. A
// password the server refuses: the tab's card says so, its "비밀번호 다시
// 입력" asks for the password instead of sending the refused one again, the
// right one logs in and replaces the refused one in the Secret Service, and
// neither is kept in a file. A port nothing listens on: the
// card shows in the tab and the window still answers (the vault tab opens
// the hosts screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace connection_failures_scenario_x11_test {

namespace steps = testing::connection_steps;
constexpr const char* kRightPassword = "the right failures password";
constexpr const char* kWrongPassword = "a mistyped failures password";

// A quick connect whose password the server refuses, then the right one
// typed when the card's button asks: up to the shell's prompt.
struct RefusedPasswordRun {
    test_support::PamMatrix pam{"sshd", {{test_support::PamMatrix::current_user(), kRightPassword}}};
    std::optional<test_support::SshdServer> sshd;
    testing::ScenarioOnX scenario;

    explicit RefusedPasswordRun(std::string name) : scenario(std::move(name)) {}

    void log_in() {
        ASSERT_TRUE(pam.ok()) << pam.error();
        sshd.emplace(pam.sshd_options());
        const std::string target = sshd->user() + "@127.0.0.1:" + std::to_string(sshd->port());
        auto& run = scenario.run;
        steps::trust_server_key(run, *sshd);
        ASSERT_TRUE(scenario.start());
        ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
        ASSERT_TRUE(steps::quick_connect(scenario, target, kWrongPassword));

        ASSERT_TRUE(sshd->wait_for_log("Failed password", std::chrono::seconds(60))) << sshd->log() << scenario.log();
        std::optional<ui_toolkit::Rect> again;
        ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
            again = steps::failure_card_button(shot);
            return again.has_value() && !steps::session_dialog_shown(shot);
        })) << "the tab's card says the login failed\n"
            << scenario.log();
        scenario.shoot("refused");

        // The card's button ("비밀번호 다시 입력") asks for the password.
        ASSERT_TRUE(scenario.click_until(again, steps::session_dialog_shown)) << scenario.log();
        scenario.shoot("asked-again");
        ASSERT_TRUE(run.x->type(kRightPassword));
        ASSERT_TRUE(run.wait_for_shot(steps::password_prompt_dots)) << "the password shows as dots";
        // Enter once the dots show: the dialog's button takes it only while
        // the field holds something, as the frame before it drew it.
        ASSERT_TRUE(run.x->type("\n"));
        ASSERT_TRUE(sshd->wait_for_log("Accepted password for " + sshd->user(), std::chrono::seconds(60)))
            << sshd->log() << scenario.log();
        EXPECT_TRUE(run.wait_for_shot(steps::terminal_text_shown))
            << "the shell's prompt shows";
        scenario.shoot("logged-in");
    }
};

TEST(ConnectionFailuresScenarioOnX11, ARefusedPasswordIsSaidAskedAgainAndWrittenToNoFile) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    RefusedPasswordRun r("wrong-password");
    ASSERT_NO_FATAL_FAILURE(r.log_in());
    EXPECT_EQ(steps::times_logged(*r.sshd, "Failed password"), 1u) << "the refused password was not sent again";
    // "저장 후 접속" kept the mistyped password; the one that logged in
    // replaced it, so that the next connection does not fail again.
    const auto hosts =
        vorlinth_vault_service::VaultService::open(r.scenario.run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 1) << (hosts ? std::to_string(hosts->size()) : hosts.error().message());
    vorlinth_secrets::OsSecretStore store;
    const auto kept = store.read_secret(vorlinth_secrets::host_password_account(hosts->front().id));
    ASSERT_TRUE(kept && *kept) << "the host keeps a password";
    EXPECT_EQ((*kept)->view(), kRightPassword);
    r.scenario.run.child.reset();
    EXPECT_FALSE(r.scenario.on_disk(kWrongPassword));
    EXPECT_FALSE(r.scenario.on_disk(kRightPassword));
}

TEST(ConnectionFailuresScenarioOnX11, AClosedPortShowsItsErrorInTheTabAndTheWindowStillAnswers) {
    const auto port = test_support::free_loopback_port();
    const std::string target = "deploy@127.0.0.1:" + std::to_string(port);
    testing::ScenarioOnX scenario("closed-port");
    auto& run = scenario.run;
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::quick_connect(scenario, target, "any password"));

    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return steps::failure_card_button(shot).has_value() && !steps::session_dialog_shown(shot);
    })) << "the tab's card shows the refused connection\n"
        << scenario.log();
    scenario.shoot("refused");

    // The window still takes clicks: the vault tab shows the hosts screen.
    const auto vault_tab = testing::headless_place([](testing::FrameWindow&) {},
                                                   [](const testing::FrameWindow& w) { return w.node("볼트"); });
    ASSERT_TRUE(vault_tab);
    EXPECT_TRUE(scenario.click_until(vault_tab, [](const ui_toolkit::Image& shot) {
        // The terminal's dark page gives way to the light hosts screen.
        return shot.pixel(60, 400).r > 200 && shot.pixel(500, 400).r > 200;
    })) << "the hosts screen shows\n"
        << scenario.log();
    scenario.shoot("hosts-screen");
}

}  // namespace connection_failures_scenario_x11_test
}  // namespace vorlinth_desktop
