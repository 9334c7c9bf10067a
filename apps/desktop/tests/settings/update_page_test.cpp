// The update page as a person uses it: the card says what the missing update
// engine allows, and each switch writes "update.json" once per change.
#include "vorlinth_desktop/settings/update_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings_page_window.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_i18n::UiLanguage;

// Drives the update page in a test window: switches are found by role and label, clicked, and
// their effect is read from "update.json" or from the app's settings and toasts. The window type
// below keeps its files in its own preferences folder, and one test points that folder at a place
// that cannot be written. The interface language is shared by the whole process, so each window
// holds this guard, which puts Korean back when the window goes.
struct UpdatePageKorean {
    UpdatePageKorean() = default;
    UpdatePageKorean(const UpdatePageKorean&) = delete;
    UpdatePageKorean& operator=(const UpdatePageKorean&) = delete;
    ~UpdatePageKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

struct UpdatePageWindow : testing::SettingsPageWindow {
    explicit UpdatePageWindow(vorlinth_desktop_prefs::UiPrefs start = {})
        : SettingsPageWindow(SettingsPage::Update, std::move(start)) {}
    std::filesystem::path update_json() const { return prefs.path() / "update.json"; }
    // A missing file reads as an empty string, so a search for a key in it simply fails.
    std::string saved() const {
        std::ifstream in(update_json());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // As a member of the derived type it is destroyed before the base window, so Korean is back
    // before the window itself is taken down.
    UpdatePageKorean korean;
};

TEST(UpdatePage, TheCardOffersTheControllersCheck) {
    UpdatePageWindow w;
    // Without the automatic check at start nothing has been checked yet.
    w.app->update_settings.auto_check = false;
    // The frames below make a new controller, which takes the setting just changed.
    w.app->update_controller.reset();
    w.frames(2);
    for (std::string_view text : {"현재 버전", "0.3.15", "자동 업데이트"}) EXPECT_TRUE(w.painted(text)) << text;
    const auto* check = w.button("지금 확인");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->enabled) << "the update controller runs from the first frame";
    EXPECT_FALSE(w.node(AccessRole::CheckBox, "자동 업데이트")) << "the page's own switch replaces the card's box";
    EXPECT_TRUE(w.node(AccessRole::CheckBox, "하루 한 번 자동으로 확인"));
    EXPECT_TRUE(w.node(AccessRole::CheckBox, "앱 안 공지 받기"));
}

TEST(UpdatePage, EachChangeOfASwitchWritesTheFileOnce) {
    struct Case {
        std::string_view title;
        std::string_view key;
    };
    const Case cases[] = {{"하루 한 번 자동으로 확인", "\"auto_check\""}, {"앱 안 공지 받기", "\"announcements\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        UpdatePageWindow w;
        // Starting without the file means that its presence later proves a write made after this
        // point.
        std::filesystem::remove(w.update_json());
        w.frames(3);
        EXPECT_FALSE(std::filesystem::exists(w.update_json())) << "drawing alone writes nothing";
        // The click also runs the frames that the write needs, so the file can be looked for right
        // away.
        ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, c.title)));
        ASSERT_TRUE(std::filesystem::exists(w.update_json()));
        // Both settings start out true, so the first click turns the switch off and the second one
        // turns it on again.
        const std::string off = w.saved();
        EXPECT_NE(off.find(std::string(c.key) + ": false"), std::string::npos) << off;
        // Removed once more, so that a page writing on every frame would bring it back within the
        // next three.
        std::filesystem::remove(w.update_json());
        w.frames(3);
        EXPECT_FALSE(std::filesystem::exists(w.update_json())) << "one write per change";
        ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, c.title)));
        EXPECT_NE(w.saved().find(std::string(c.key) + ": true"), std::string::npos) << w.saved();
    }
}

TEST(UpdatePage, AFailedWriteKeepsTheNewValueAndSaysSo) {
    UpdatePageWindow w;
    // A folder that cannot hold the file: a plain file in its place.
    const std::filesystem::path blocked = w.prefs.path() / "blocked";
    // The temporary stream is closed at the end of this statement, so the plain file is in place
    // before the preferences point below it.
    std::ofstream(blocked) << "x";
    // No folder can be made under a plain file, so the write fails on any platform and without
    // changing permissions.
    w.prefs.point_at(blocked / "inside");
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "앱 안 공지 받기")));
    EXPECT_FALSE(w.app->update_settings.announcements) << "the new value stays in force";
    // Has to stop the test when it is empty, since back() on an empty list is undefined.
    ASSERT_FALSE(w.app->toasts().items().empty()) << "the frame shows the failed write";
    EXPECT_EQ(w.app->toasts().items().back().level, kestrune_ui_kit::ToastLevel::Error);
}

TEST(UpdatePage, Screenshots) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        for (const bool dark : {false, true}) {
            vorlinth_desktop_prefs::UiPrefs start;
            start.lang = language;
            start.theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
            // A new window for each of the four pairs of language and theme, so no toggled state
            // carries over from one picture to the next.
            UpdatePageWindow w(start);
            vorlinth_i18n::set_ui_language(language);
            w.frames(2);
            const bool ko = language == UiLanguage::Ko;
            // Makes sure that the page is in the wanted language before the picture is taken.
            EXPECT_TRUE(w.node(AccessRole::CheckBox, ko ? "앱 안 공지 받기" : "Receive in-app notices"));
            // The names run from "update-page-ko-light" to "update-page-en-dark", one per pair, so
            // no picture overwrites another.
            w.shoot(std::string("update-page-") + (ko ? "ko" : "en") + (dark ? "-dark" : "-light"));
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
