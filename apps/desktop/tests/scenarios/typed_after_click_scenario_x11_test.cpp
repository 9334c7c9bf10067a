// Keys typed straight after a click into another field, in the host editor
// of the built program through X input alone: the name typed, the tags'
// field clicked and the tags typed in one burst, while the click is held
// back as a window manager holds the click it raises a window on. Each key
// belongs to the field that had the focus when it was pressed: the saved
// host has the name and the tags as they were typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace typed_after_click_scenario_x11_test {

namespace steps = host_editor_steps;

std::optional<vorlinth_domain::Host> only_host(const std::filesystem::path& data_file) {
    const auto hosts = vorlinth_vault_service::VaultService::open(data_file).search_hosts(std::nullopt);
    if (!hosts || hosts->size() != 1) return std::nullopt;
    return hosts->front();
}

TEST(TypedAfterClickScenarioOnX11, KeysAfterAClickGoToTheFieldItFocused) {
    testing::ScenarioOnX scenario("typed-after-click");
    auto& run = scenario.run;
    test_support::TempDir mirror_data{"typed-after-click-mirror"};
    steps::HeadlessMirror mirror(mirror_data / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    ASSERT_TRUE(steps::open_new_host(scenario, mirror));
    ASSERT_TRUE(steps::type_in_both(scenario, mirror, "IP 또는 호스트 이름", "127.0.0.1"));
    ASSERT_TRUE(steps::type_in_both(scenario, mirror, "표시 이름", "alpha"));

    // The rest of the name, the click on the tags' field and the tags, sent
    // at once, with the click held back the way a window manager that
    // raises a window on a click holds it (a busy one for a while): the
    // tags' keys reach the program before the click that came before them.
    const auto tags = mirror.field("태그 (쉼표로 구분)");
    ASSERT_TRUE(tags && run.window);
    const int before = sftp_steps::ink(run.shot(), *tags);
    run.x->hold_clicks(*run.window);
    ASSERT_TRUE(run.x->type("-srv"));
    run.x->click(static_cast<int>(tags->center().x), static_cast<int>(tags->center().y));
    ASSERT_TRUE(run.x->type("prod"));
    run.x->let_click_through();
    mirror.type("-srv");
    mirror.click(tags);
    mirror.type("prod");
    EXPECT_TRUE(run.wait_for_shot([&](const auto& shot) {
        return steps::field_focused(shot, *tags) && sftp_steps::ink(shot, *tags) > before + 20;
    })) << "the tags' field takes the focus and the keys after the click\n"
        << scenario.log();
    scenario.shoot("typed");

    const auto login_tab = mirror.button("인증 정보");
    mirror.click(login_tab);
    const auto user = mirror.field("사용자 이름");
    ASSERT_TRUE(user && sftp_steps::click_changing(scenario, login_tab, *user)) << "\"인증 정보\" shows the login tab\n"
                                                                                << scenario.log();
    ASSERT_TRUE(steps::type_in_both(scenario, mirror, "사용자 이름", "ops"));
    const auto save = mirror.button("저장");
    ASSERT_TRUE(scenario.click_until(save, [&](const auto&) { return only_host(run.data_file()).has_value(); }))
        << "\"저장\" makes the host\n"
        << scenario.log();
    scenario.shoot("saved");

    const auto host = only_host(run.data_file());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name, "alpha-srv") << "the keys typed before the click are the name's";
    EXPECT_EQ(host->tags, std::vector<std::string>{"prod"}) << "the keys typed after it are the tags'";
}

}  // namespace typed_after_click_scenario_x11_test
}  // namespace vorlinth_desktop
