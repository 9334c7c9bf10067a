// A second account on the same server, made in the host editor of the built
// program through X input alone: the data file holds alice@127.0.0.1:42022;
// "새 호스트" with the same address and port and the user bob is refused
// for review, the editor then lists the look-alike with "그래도 새 호스트로
// 만들기", and once that is ticked "저장" stores the second host beside the
// first and takes the refusal's red toast away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace duplicate_host_scenario_x11_test {

namespace steps = host_editor_steps;
using ui_toolkit::AccessRole;

constexpr std::uint16_t kSharedPort = 42022;

// The red of an error toast's icon along the foot of the window, where the
// toast stack stands (at the window's right edge, or left of the host
// drawer once that opens).
int duplicate_host_error_toasts(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 200, 560, 1180, 760 - 30,
                                 [](ui_toolkit::Color c) { return c.r > 170 && c.g < 120 && c.b < 120; });
}

std::size_t duplicate_host_count(const std::filesystem::path& data_file) {
    const auto hosts = vorlinth_vault_service::VaultService::open(data_file).search_hosts(std::nullopt);
    return hosts ? hosts->size() : 0;
}

TEST(DuplicateHostScenarioOnX11, ASecondAccountOnTheSameServerIsMadeOnceItsLookAlikeIsReviewed) {
    testing::ScenarioOnX scenario("second-account");
    auto& run = scenario.run;
    run.cli({"host-add", "core", "127.0.0.1", "-p", std::to_string(kSharedPort), "-u", "alice"});
    // The mirror's data file holds the same host, so its editor is refused
    // and shows the review where the program's does.
    test_support::TempDir mirror_data{"second-account-mirror"};
    ASSERT_TRUE(vorlinth_vault_service::VaultService::open(mirror_data / "vault.json")
                    .create_host_in_default_vault("core", "127.0.0.1", kSharedPort, "alice", std::nullopt));
    steps::HeadlessMirror mirror(mirror_data / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    ASSERT_TRUE(steps::open_new_host(scenario, mirror));
    ASSERT_TRUE(steps::type_in_both(scenario, mirror, "IP 또는 호스트 이름", "127.0.0.1"));
    ASSERT_TRUE(steps::type_into_field(scenario, mirror.field("포트"), std::to_string(kSharedPort), true));
    mirror.w.app->host_editor.form.port = std::to_string(kSharedPort);
    const auto login_tab = mirror.button("인증 정보");
    mirror.click(login_tab);
    const auto user = mirror.field("사용자 이름");
    ASSERT_TRUE(user && sftp_steps::click_changing(scenario, login_tab, *user))
        << "\"인증 정보\" shows the login tab\n"
        << scenario.log();
    ASSERT_TRUE(steps::type_in_both(scenario, mirror, "사용자 이름", "bob"));
    scenario.shoot("second-account-typed");

    // "저장" is refused for review: the look-alike and the choice show.
    const auto save = mirror.button("저장");
    mirror.click(save);
    const auto anyway = mirror.node(AccessRole::CheckBox, "그래도 새 호스트로 만들기");
    ASSERT_TRUE(anyway) << "the mirror's editor shows the review";
    ASSERT_TRUE(scenario.click_until(save, [&](const auto& shot) { return sftp_steps::ink(shot, *anyway) > 40; }))
        << "the refused save shows the look-alike and the choice\n"
        << scenario.log();
    scenario.shoot("look-alike");
    EXPECT_EQ(duplicate_host_count(run.data_file()), 1u) << "nothing is made before the review";
    EXPECT_TRUE(run.wait_for_shot([](const auto& shot) { return duplicate_host_error_toasts(shot) > 20; }))
        << "the refusal is said in a red toast\n"
        << scenario.log();

    // Ticked, the same "저장" makes the second host.
    const auto ticked = [&](const auto& shot) {
        return testing::pixels_where(shot, static_cast<int>(anyway->min.x), static_cast<int>(anyway->min.y),
                                     static_cast<int>(anyway->min.x) + 24, static_cast<int>(anyway->max.y),
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 20;
    };
    ASSERT_TRUE(scenario.click_until(anyway, ticked)) << "the choice is ticked\n" << scenario.log();
    mirror.click(anyway);
    scenario.shoot("reviewed");
    // The notice made the dialog taller: its buttons are further down now.
    const auto save_below = mirror.button("저장");
    ASSERT_TRUE(save_below && save_below->min.y > save->min.y) << "the buttons sit under the notice";
    ASSERT_TRUE(
        scenario.click_until(save_below, [&](const auto&) { return duplicate_host_count(run.data_file()) == 2; }))
        << "\"저장\" makes the second account's host\n"
        << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([](const auto& shot) { return duplicate_host_error_toasts(shot) == 0; }))
        << "the refusal's toast went with the host made after all\n"
        << scenario.log();
    scenario.shoot("saved");

    const auto hosts = *vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 2u);
    std::vector<std::string> users;
    for (const auto& host : hosts) {
        EXPECT_EQ(host.address, "127.0.0.1");
        EXPECT_EQ(host.port, kSharedPort);
        users.push_back(host.username);
    }
    std::ranges::sort(users);
    EXPECT_EQ(users, (std::vector<std::string>{"alice", "bob"}));
}

}  // namespace duplicate_host_scenario_x11_test
}  // namespace vorlinth_desktop
