// Host import on a desktop with neither a file dialog portal nor zenity, in
// the built program through X input alone: the session bus has no portal
// and the program's PATH no zenity. "호스트 가져오기…" asks for the file's
// path in a dialog of the program's own, its field taking the keys at
// once; the typed path is read into the import preview, and its "가져오기"
// stores the file's hosts in the data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/path_without.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace typed_path_scenario_x11_test {

namespace steps = host_editor_steps;
using ui_toolkit::AccessRole;

std::vector<std::string> typed_path_host_names(const std::filesystem::path& data_file) {
    std::vector<std::string> names;
    if (const auto hosts = vorlinth_vault_service::VaultService::open(data_file).search_hosts(std::nullopt))
        for (const auto& host : *hosts)
            names.push_back(host.name);
    std::ranges::sort(names);
    return names;
}

TEST(TypedPathScenarioOnX11, WithNoFileDialogTheHostImportAsksForThePathAndImportsTheTypedFile) {
    testing::ScenarioOnX scenario("typed-path-import");
    auto& run = scenario.run;
    ASSERT_TRUE(vorlinth_vault_service::VaultService::open(run.data_file())
                    .create_host_in_default_vault("alpha", "alpha.lan", 22, "ops", std::nullopt));
    const auto file = run.home / "exports" / "new hosts.csv";
    std::filesystem::create_directories(file.parent_path());
    test_support::write_file(file, "name,address,port,username\nweb,web.lan,22,u\ncache,cache.lan,2200,u\n");
    test_support::TempDir mirror_data{"typed-path-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror_data / "vault.json");
    steps::HeadlessMirror mirror(mirror_data / "vault.json");
    // The mirror meets the same missing dialogs, whatever this machine has.
    mirror.w.app->host_exchange.file.options = vorlinth_app_widgets::FileDialogOptions{
        {},
        "unix:path=" + (mirror_data / "no-bus").string(),
        (mirror_data / "no-zenity").string(),
        vorlinth_app_widgets::typed_path_requests(mirror.w.platform().context())};
    // Everything else on the PATH stays where the program finds it (the
    // shell, ssh, xdg-open): only zenity is missing, as on a desktop
    // without it, also where it lies in /usr/bin.
    const char* path = std::getenv("PATH");
    const test_support::PathWithout no_zenity("zenity", path ? path : "/usr/bin:/bin");
    ASSERT_TRUE(scenario.start({{"PATH", no_zenity.value()}}));
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The toolbar's menu and its "호스트 가져오기…".
    const auto arrow = mirror.button("새 그룹 · 가져오기");
    mirror.click(arrow);
    const auto row = mirror.node(AccessRole::MenuItem, "호스트 가져오기…");
    ASSERT_TRUE(arrow && row);
    ASSERT_TRUE(scenario.click_until(arrow, [&](const auto& shot) { return sftp_steps::ink(shot, *row) > 40; }))
        << "the arrow opens the menu\n"
        << scenario.log();
    mirror.click(row);
    const auto field = mirror.node(AccessRole::TextField, "파일 경로");
    const auto open = mirror.button("열기");
    ASSERT_TRUE(field && open) << "the mirror asks for the path";
    ASSERT_TRUE(scenario.click_until(
        row, [&](const auto& shot) { return steps::field_focused(shot, *field) && steps::blue_at(shot, open); }))
        << "\"호스트 가져오기…\" asks for the path in a field that has the focus\n"
        << scenario.log();
    scenario.shoot("path-asked");

    // The field starts at the home folder; its text is replaced by the
    // file's path, and Enter takes it.
    ASSERT_TRUE(run.x->chord('a'));
    const int before = sftp_steps::ink(run.shot(), *field);
    ASSERT_TRUE(run.x->type(file.string()));
    ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) { return sftp_steps::ink(shot, *field) > before + 40; }))
        << "the path shows as typed\n"
        << scenario.log();
    scenario.shoot("path-typed");
    mirror.w.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    mirror.type(file.string());
    mirror.w.press(ui_toolkit::Key::Enter);
    ASSERT_TRUE(testing::wait_until(
        [&] {
            mirror.w.frame();
            return mirror.w.app->host_exchange.preview.has_value();
        },
        std::chrono::seconds(60)))
        << "the mirror reads the file into its preview";
    mirror.settle();
    const auto import = mirror.button("가져오기");
    ASSERT_TRUE(import);
    ASSERT_TRUE(run.x->type("\n"));
    ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) {
        return steps::blue_at(shot, import) && !steps::field_focused(shot, *field);
    })) << "the typed file's hosts are previewed, the question gone\n"
        << scenario.log();
    scenario.shoot("preview");

    ASSERT_TRUE(scenario.click_until(
        import,
        [&](const auto&) {
            return typed_path_host_names(run.data_file()) == std::vector<std::string>{"alpha", "cache", "web"};
        }))
        << "\"가져오기\" stores the file's hosts\n"
        << scenario.log();
    ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) { return !steps::blue_at(shot, import); }))
        << "the import dialog closes\n"
        << scenario.log();
    scenario.shoot("imported");
}

}  // namespace typed_path_scenario_x11_test
}  // namespace vorlinth_desktop
