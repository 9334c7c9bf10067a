// The theme row's library browser as a person reaches it: the display page's
// library button opens it, Escape closes it, and its sign-in button moves the
// settings window to the account page. Korean and English, light and dark.
#include <gtest/gtest.h>

#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "settings_page_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_i18n::UiLanguage;

// Its destructor also runs when an ASSERT leaves the test early, so a failure in an English case
// does not leave the tests after it in English.
struct ThemeLibraryKorean {
    ThemeLibraryKorean() = default;
    ThemeLibraryKorean(const ThemeLibraryKorean&) = delete;
    ThemeLibraryKorean& operator=(const ThemeLibraryKorean&) = delete;
    ~ThemeLibraryKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST(ThemeLibrary, TheThemeRowOpensTheBrowserAndItsSignInLeadsToTheAccountPage) {
    ThemeLibraryKorean korean;
    struct Case {
        UiLanguage language;
        ThemeMode theme;
        const char* name;
        const char* account;
        const char* library;
        const char* empty;
        const char* sign_in;
        const char* signed_out;
    };
    const Case cases[] = {
        {UiLanguage::Ko, ThemeMode::Light, "ko-light", "계정", "내 보관함", "테마가 없습니다", "로그인", "로그인하지 않음"},
        {UiLanguage::Ko, ThemeMode::Dark, "ko-dark", "계정", "내 보관함", "테마가 없습니다", "로그인", "로그인하지 않음"},
        {UiLanguage::En, ThemeMode::Light, "en-light", "Account", "My library", "No themes", "Sign in", "Not signed in"},
        {UiLanguage::En, ThemeMode::Dark, "en-dark", "Account", "My library", "No themes", "Sign in", "Not signed in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is set before the window is built and then stored in the app as well, so
        // that the global language and the app's own setting agree in the frames that follow.
        vorlinth_i18n::set_ui_language(c.language);
        // A new window for each case starts on the display page with the browser closed, although
        // the case before ended on the account page.
        testing::SettingsPageWindow w(SettingsPage::Display);
        w.app->lang = c.language;
        w.app->theme = c.theme;
        w.frames(3);
        // The navigation names the account page in the window's language.
        EXPECT_TRUE(w.painted(c.account));

        ASSERT_TRUE(w.click(w.node(AccessRole::Button, c.library)));
        w.frames(3);
        // The open state is kept in the UI context, not in the app, so it is read from there. The
        // painted texts are checked too, because the flag alone does not prove that anything is
        // drawn.
        ASSERT_TRUE(kestrune_ui_kit::account::library_open_flag(w.platform().context()));
        EXPECT_TRUE(w.painted(c.empty));
        EXPECT_TRUE(w.painted("0 / 0"));
        const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        // Catches characters the loaded fonts cannot draw, which matters most for the Korean
        // texts.
        EXPECT_TRUE(check.missing_glyphs.empty());
        w.shoot(std::string("theme-library-empty-") + c.name);

        w.press(ui_toolkit::Key::Escape);
        w.frames(2);
        EXPECT_FALSE(kestrune_ui_kit::account::library_open_flag(w.platform().context()));
        EXPECT_FALSE(w.painted(c.empty));
        EXPECT_TRUE(w.app->settings_open) << "Escape closed the browser, not the window";

        // Escape has closed the browser, so it must be opened again to reach its sign-in button.
        ASSERT_TRUE(w.click(w.node(AccessRole::Button, c.library)));
        w.frames(2);
        ASSERT_TRUE(w.click(w.node(AccessRole::Button, c.sign_in)));
        w.frames(3);
        // Signing in has to do both: close the browser and change the settings page. A browser
        // left open would lie over the account page.
        EXPECT_FALSE(kestrune_ui_kit::account::library_open_flag(w.platform().context()));
        EXPECT_TRUE(w.painted(c.signed_out)) << "the account page shows";
        w.shoot(std::string("theme-library-account-page-") + c.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
