// Quick connect from a target that names the user, "user@127.0.0.1:PORT"
// typed into the header's search and Enter, then the password typed at once
// and Enter, as a person types them: the keyboard waits in the first field
// the target left empty, the password, so the saved host's user name is the
// target's and the password reaches the test sshd. The filled user name held
// the keyboard: the password was appended to it in clear, and Enter saved
// that as the user name. X input only.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "connection_steps.hpp"
#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace quick_connect_focus_scenario_x11_test {

constexpr const char* kQuickConnectPassword = "Typed-pw-8";
constexpr std::uint32_t kReturn = 0xff0d;

TEST(QuickConnectFocusScenarioOnX11, ThePasswordTypedRightAfterTheTargetGoesToThePasswordField) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kQuickConnectPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("quick-connect-focus");
    auto& run = scenario.run;
    testing::connection_steps::trust_server_key(run, sshd);
    const auto places = testing::quick_connect_places(target);
    ASSERT_TRUE(places.found());

    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(scenario.type_into(places.field, target)) << scenario.log();
    ASSERT_TRUE(x.key(kReturn));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::connection_steps::blue_face(shot, *places.save);
    })) << "Enter in the search opens quick connect\n"
        << scenario.log();
    scenario.shoot("quick-connect");
    ASSERT_TRUE(x.type(std::string(kQuickConnectPassword) + "\n"));

    std::vector<vorlinth_domain::Host> hosts;
    ASSERT_TRUE(testing::wait_until(
        [&] {
            auto found = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
            if (found) hosts = std::move(*found);
            return hosts.size() == 1;
        },
        std::chrono::seconds(60)))
        << "Enter saves the host\n"
        << scenario.log();
    scenario.shoot("saved");
    EXPECT_EQ(hosts.front().username, sshd.user()) << "the password went into the user name";
    EXPECT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << "the typed password logs in\n"
        << sshd.log() << "\n"
        << scenario.log();
    run.child.reset();
    EXPECT_FALSE(scenario.on_disk(kQuickConnectPassword)) << "the password is in no file the program keeps";
}

}  // namespace quick_connect_focus_scenario_x11_test
}  // namespace vorlinth_desktop
