// A damaged "cloud-connections.json" as a person meets it, through X
// input alone: the cloud page, opened from the sidebar, says that the file
// could not be read and where it is instead of inviting a first connection,
// and the file is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace cloud_file_scenario_x11_test {

using sftp_steps::ink;
namespace fs = std::filesystem;

TEST(CloudFileScenarioOnX11, ADamagedConnectionsFileIsSaidOnThePageAndLeftAlone) {
    testing::ScenarioOnX scenario("cloud-damaged-file");
    auto& run = scenario.run;
    fs::create_directories(run.data_folder());
    (void)vorlinth_vault_service::VaultService::open(run.data_file())
        .create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt);
    // Cut off in the middle, as a crash during someone else's write leaves it.
    const fs::path file = run.data_folder() / "cloud-connections.json";
    const std::string damaged = R"({"version": 1, "connections": [{"id": "0a1b2c3d-4e5f-4071-8293-a4b5c6)";
    test_support::write_file(file, damaged);

    // Where the sidebar's entry and the page's notice lie, drawn headless on
    // a copy of the same file at the same path length.
    const auto entry = testing::headless_place(
        vorlinth_vault_service::VaultService::open(run.data_file()), [](testing::FrameWindow&) {},
        [](const testing::FrameWindow& w) { return w.node("클라우드"); });
    const std::string notice_text = vorlinth_i18n::translate_fmt(
        vorlinth_i18n::UiLanguage::Ko, "클라우드 연결 파일을 읽지 못했습니다: {0}", file.string());
    const auto notice = testing::headless_place(
        vorlinth_vault_service::VaultService::open(run.data_file()),
        [&](testing::FrameWindow& w) {
            w.app->cloud_page().services.connections_path = [&] { return std::optional(file); };
            w.app->current_tab = DesktopTab{};
            w.app->vault_section = VaultSection::Cloud;
        },
        [&](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::Label, notice_text); });
    ASSERT_TRUE(entry && notice);
    // The warning mark left of the text, in the danger colour.
    const ui_toolkit::Rect mark{{notice->min.x - 26, notice->min.y - 2}, {notice->min.x - 4, notice->max.y + 2}};
    const auto red_mark = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(mark.min.x), static_cast<int>(mark.min.y),
                                     static_cast<int>(mark.max.x), static_cast<int>(mark.max.y),
                                     [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; }) > 10;
    };

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(scenario.click_until(
        entry, [&](const ui_toolkit::Image& shot) { return red_mark(shot) && ink(shot, *notice) > 40; }))
        << "the cloud page says the file could not be read\n"
        << scenario.log();
    scenario.shoot("damaged-file");
    EXPECT_EQ(test_support::read_file(file), damaged) << "the file is left as it was";
}

}  // namespace cloud_file_scenario_x11_test
}  // namespace vorlinth_desktop
