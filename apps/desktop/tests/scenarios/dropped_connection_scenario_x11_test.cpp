// A connection the server drops, in the built program through X input
// alone: the shell of a logged-in tab kills its own sshd process, the tab's
// card shows the connection lost, and its "다시 연결" logs in again with the
// stored password and brings a new prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop {
namespace dropped_connection_scenario_x11_test {

namespace steps = testing::connection_steps;
constexpr const char* kDroppedPassword = "dropped connection password";

TEST(DroppedConnectionScenarioOnX11, ALostConnectionIsShownAndReconnectBringsANewPrompt) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kDroppedPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("dropped-connection");
    auto& run = scenario.run;
    steps::trust_server_key(run, sshd);
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::quick_connect(scenario, target, kDroppedPassword));
    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << scenario.log();
    ASSERT_TRUE(run.wait_for_shot(steps::terminal_text_shown))
        << "the shell's prompt shows";
    scenario.shoot("connected");

    // The shell ends the server's side of the connection: its parent is the
    // session's sshd process.
    ASSERT_TRUE(run.x->click_until(400, 300, [&] {
        if (!run.x->type("kill -9 $PPID\n")) return false;
        return run.wait_for_shot([](const ui_toolkit::Image& shot) { return steps::failure_card_button(shot).has_value(); },
                                 std::chrono::seconds(10));
    })) << "the tab shows the connection lost\n"
        << scenario.log();
    const auto again = steps::failure_card_button(run.shot());
    scenario.shoot("dropped");

    // "다시 연결" logs in again with the stored password: a second login in
    // the server's log, and a new prompt in the tab.
    ASSERT_TRUE(scenario.click_until(again, [&](const ui_toolkit::Image&) {
        return steps::times_logged(sshd, "Connection from") >= 2;
    })) << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return steps::times_logged(sshd, "Accepted password for") >= 2; }))
        << sshd.log() << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        return !steps::failure_card_button(shot) && steps::terminal_ink(shot) > 30;
    })) << "a new prompt shows in the tab";
    scenario.shoot("reconnected");
}

}  // namespace dropped_connection_scenario_x11_test
}  // namespace vorlinth_desktop
