// A person carries the settings from one installation to another through
// the built program's own settings file, by X input alone: a terminal
// switch and the daily update check turned off, "설정 내보내기…" on the
// display page and the file named in the save dialog; then, in a program
// started on a fresh configuration folder, "설정 가져오기…", the file
// chosen, "설정을 가져올까요?" answered with "가져오기": both settings in
// that program's files and shown on their pages, without a restart.
// The system's file dialog is a scripted zenity that answers with the file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "connection_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "settings_pages_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

namespace vorlinth_desktop {
namespace settings_file_scenario_x11_test {

using testing::restart_steps::saved_prefs;
using testing::settings_pages_steps::choose_page;
using testing::settings_pages_steps::list_place;
using testing::settings_pages_steps::page_place;
using testing::settings_pages_steps::saved_update_settings;
using testing::settings_pages_steps::scroll_page_until;
using testing::settings_pages_steps::switch_on;
using testing::settings_pages_steps::turn_switch;
using ui_toolkit::AccessRole;
using vorlinth_app_widgets::file_dialog_fakes::FakeZenity;

struct FilePlaces {
    std::optional<ui_toolkit::Rect> display, terminal, update, confirm_switch, auto_check, export_button, import_button,
        import_confirm, footer_close;
    bool found() const {
        return display && terminal && update && confirm_switch && auto_check && export_button && import_button &&
               import_confirm && footer_close;
    }
};

// "가져오기" of the question a read file leaves over the settings window.
std::optional<ui_toolkit::Rect> import_confirm_place() {
    auto read = vorlinth_desktop_prefs::parse_settings_export_text(
        vorlinth_desktop_prefs::build_settings_export({}, true, true, {}, local_today()).value_or(""));
    EXPECT_TRUE(read);
    if (!read) return std::nullopt;
    return testing::headless_place(
        [&](testing::FrameWindow& w) {
            w.app->settings_open = true;
            w.frame();
            auto state = get_settings_ui_state(w.platform().context());
            state.pending_import = PendingSettingsImport{"settings.kestrune-settings", *read};
            state.pending_confirm = SettingsConfirm::ImportSettings;
            set_settings_ui_state(w.platform().context(), std::move(state));
        },
        [](const testing::FrameWindow& w) { return w.button("가져오기"); });
}

FilePlaces file_places() {
    FilePlaces p;
    p.display = list_place(SettingsPage::Display);
    p.terminal = list_place(SettingsPage::Terminal);
    p.update = list_place(SettingsPage::Update);
    p.confirm_switch = page_place(SettingsPage::Terminal, AccessRole::CheckBox, "연결 끊기 전 확인");
    p.auto_check = page_place(SettingsPage::Update, AccessRole::CheckBox, "하루 한 번 자동으로 확인");
    // The two buttons are the display page's last row.
    p.export_button = page_place(SettingsPage::Display, AccessRole::Button, "설정 내보내기…", true);
    p.import_button = page_place(SettingsPage::Display, AccessRole::Button, "설정 가져오기…", true);
    p.import_confirm = import_confirm_place();
    p.footer_close = testing::headless_place(
        [](testing::FrameWindow& w) { w.app->settings_open = true; },
        [](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.role == AccessRole::Button && n.label == "닫기" && n.rect.min.y > 500) return &n;
            return nullptr;
        });
    return p;
}

// Whether the display page shows its file buttons: their outline and
// texts are drawn once the page is scrolled to its end.
bool file_buttons_shown(const ui_toolkit::Image& shot, const FilePlaces& at) {
    const auto& b = *at.import_button;
    return testing::pixels_where(shot, static_cast<int>(b.min.x) + 6, static_cast<int>(b.min.y) + 6,
                                 static_cast<int>(b.max.x) - 6, static_cast<int>(b.max.y) - 6,
                                 [](ui_toolkit::Color c) { return c.r + c.g + c.b < 450; }) > 60;
}

// The display page (where the window opens) scrolled to its file buttons.
bool to_file_buttons(testing::ScenarioOnX& scenario, const FilePlaces& at) {
    return scroll_page_until(scenario, [&](const ui_toolkit::Image& shot) { return file_buttons_shown(shot, at); });
}

// The program on a configuration of its own, its file dialogs answered by
// `zenity`, with the settings window open.
bool start_with_settings(testing::ScenarioOnX& scenario, const FakeZenity& zenity) {
    if (!testing::settings_pages_steps::start_with_dialogs_from(scenario, zenity.folder())) return false;
    return scenario.run.wait_for_shot(testing::scenario_header_plain) && testing::open_settings_by_chord(scenario);
}

// Turns off the terminal page's "연결 끊기 전 확인" and the update page's
// daily check, and goes back to the display page's file buttons.
bool change_two_and_export(testing::ScenarioOnX& scenario, const FilePlaces& at,
                           const std::function<bool()>& written) {
    if (!choose_page(scenario, at.terminal) || !turn_switch(scenario, at.confirm_switch, false) ||
        !choose_page(scenario, at.update) || !turn_switch(scenario, at.auto_check, false) ||
        !choose_page(scenario, at.display) || !to_file_buttons(scenario, at))
        return false;
    scenario.shoot("file-buttons");
    // While its dialog asks, the buttons take no click: a second click on
    // a slow answer starts nothing.
    return scenario.run.x->click_until(static_cast<int>(at.export_button->center().x),
                                       static_cast<int>(at.export_button->center().y), written);
}

TEST(SettingsFileScenarioOnX11, SettingsExportedFromOneConfigurationAreImportedIntoAFreshOne) {
    const FilePlaces at = file_places();
    ASSERT_TRUE(at.found());
    test_support::TempDir carried{"vorlinth-settings-file-scenario"};
    const auto file = carried / "carried.kestrune-settings";
    FakeZenity zenity;
    zenity.script(file.string() + "\n", 0);

    {
        testing::ScenarioOnX scenario("settings-export");
        ASSERT_TRUE(start_with_settings(scenario, zenity)) << scenario.log();
        // The file is written in the frame that reads the dialog's answer.
        const auto written = [&] {
            std::error_code ignored;
            return std::filesystem::exists(file, ignored) && test_support::read_file(file).ends_with("}");
        };
        ASSERT_TRUE(change_two_and_export(scenario, at, written))
            << "\"설정 내보내기…\" writes the file the dialog names\n" << scenario.log();
        // Its toast comes over the window's foot: faded in, it hides the
        // window's blue "닫기" there.
        const auto& c = *at.footer_close;
        ASSERT_TRUE(scenario.run.wait_for_shot([&](const ui_toolkit::Image& shot) {
            return testing::pixels_where(shot, static_cast<int>(c.min.x) + 4, static_cast<int>(c.min.y) + 4,
                                         static_cast<int>(c.max.x) - 4, static_cast<int>(c.max.y) - 4,
                                         [](ui_toolkit::Color p) { return p.b > p.r + 60; }) < 5;
        })) << "the export's toast shows\n" << scenario.log();
        scenario.shoot("exported");
        const auto args = zenity.arguments();
        EXPECT_NE(std::ranges::find(args, "--save"), args.end()) << "the dialog is a save dialog";
        EXPECT_TRUE(std::ranges::any_of(args, [](const std::string& a) {
            return a.starts_with("--filename=") && a.ends_with(".kestrune-settings");
        })) << "it proposes a settings file's name";
    }
    const std::string exported = test_support::read_file(file);
    EXPECT_NE(exported.find("\"format\": \"kestrune-ssh-settings\""), std::string::npos) << exported;
    EXPECT_NE(exported.find("\"term_confirm_disconnect\": false"), std::string::npos) << exported;
    EXPECT_NE(exported.find("\"auto\": false"), std::string::npos) << exported;

    // Another configuration: its own folders, the defaults in them.
    testing::ScenarioOnX scenario("settings-import");
    ASSERT_TRUE(start_with_settings(scenario, zenity)) << scenario.log();
    auto& run = scenario.run;
    ASSERT_TRUE(to_file_buttons(scenario, at)) << scenario.log();
    {
        const auto fresh = saved_prefs(scenario);
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(fresh->term_confirm_disconnect) << "a fresh configuration asks before disconnecting";
        ASSERT_TRUE(saved_update_settings(scenario).auto_check);
    }
    // The open dialog answers with the file; the question comes over the
    // window with "가져오기" in the accent's blue.
    ASSERT_TRUE(scenario.click_until(at.import_button, [&](const ui_toolkit::Image& shot) {
        return testing::connection_steps::blue_face(shot, *at.import_confirm);
    })) << "\"설정 가져오기…\" asks \"설정을 가져올까요?\"\n" << scenario.log();
    scenario.shoot("import-asked");
    EXPECT_TRUE(saved_prefs(scenario)->term_confirm_disconnect) << "nothing is applied before the answer";
    const auto applied = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && !prefs->term_confirm_disconnect;
    };
    ASSERT_TRUE(run.x->click_until(static_cast<int>(at.import_confirm->center().x),
                                   static_cast<int>(at.import_confirm->center().y), applied))
        << "\"가져오기\" applies and saves the file's settings\n" << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return !saved_update_settings(scenario).auto_check; }))
        << "the update check comes with them";
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return !testing::connection_steps::blue_face(shot, *at.import_confirm);
    })) << "the question closes";
    scenario.shoot("imported");

    // Shown on their pages in the same run.
    ASSERT_TRUE(choose_page(scenario, at.terminal)) << scenario.log();
    EXPECT_FALSE(switch_on(run.shot(), *at.confirm_switch)) << "the terminal page shows the imported switch";
    scenario.shoot("imported-terminal");
    ASSERT_TRUE(choose_page(scenario, at.update)) << scenario.log();
    EXPECT_FALSE(switch_on(run.shot(), *at.auto_check)) << "the update page shows the imported check";
    scenario.shoot("imported-update");
}

}  // namespace settings_file_scenario_x11_test
}  // namespace vorlinth_desktop
