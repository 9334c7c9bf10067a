// The about page as a person reads it, in the settings window and in the
// standalone about dialog: the build can be copied, the folder and the
// maker's pages open through the opener, and the notices fold stays unfolded
// while the window is open.
#include "vorlinth_desktop/settings/about_page.hpp"

#include <curl/curl.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <libssh/libssh.h>
#include <openssl/crypto.h>
#include <sodium.h>
#include <vterm.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "recording_system_ops.hpp"
#include "settings_page_window.hpp"
#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_i18n::UiLanguage;

// Korean is set on the way out, not whatever language was active before, so tests that look up
// Korean labels start from it. A copy would reset the language a second time, at the moment the
// copy died, hence no copying.
struct AboutPageKorean {
    AboutPageKorean() = default;
    AboutPageKorean(const AboutPageKorean&) = delete;
    AboutPageKorean& operator=(const AboutPageKorean&) = delete;
    ~AboutPageKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The settings window open on the About page with a recording opener.
struct AboutPageWindow : testing::SettingsPageWindow {
    // The base opens the window first and ops is initialised before this body runs, so the
    // recorder is in place from the frame drawn here on.
    AboutPageWindow() : SettingsPageWindow(SettingsPage::About) {
        app->periphery.services.system_ops = ops;
        frames(1);
    }
    // Clicks the widget and gives back what went to the clipboard in the
    // frame that took the click.
    std::optional<std::string> click_and_take_copy(const ui_toolkit::AccessNode* n) {
        // A button that was not found gives nullopt, which compares unequal to any expected text,
        // so the caller's check fails instead of crashing. The centre is copied out next, so n is
        // not read again once frame() has produced new output.
        if (!n) return std::nullopt;
        const auto at = n->rect.center();
        platform().input(window())->push(ui_toolkit::PointerMoved{at});
        // The move gets a frame of its own, so the pointer is already over the widget when the
        // press arrives. Press and release are then queued together and taken by one frame, and
        // the text is read from that frame's output; one more frame() in between would read a
        // later output instead.
        frame();
        platform().input(window())->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        platform().input(window())->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frame();
        return last_output().copied_text;
    }
    // The last toast's message at the error level (the frame turns the
    // status message into one), if any.
    std::optional<std::string> error_toast() {
        // Walking from the back makes the newest error win when several toasts are up. Toasts of
        // other levels are passed over.
        for (auto it = app->toasts().items().rbegin(); it != app->toasts().items().rend(); ++it)
            if (it->level == kestrune_ui_kit::ToastLevel::Error) return it->message;
        return std::nullopt;
    }
    // Shared with the app's services, so a test can set fail or read opened on the same object the
    // page calls.
    std::shared_ptr<testing::RecordingSystemOps> ops = std::make_shared<testing::RecordingSystemOps>();
    // Declared last and therefore destroyed first: the language is Korean again before ops and the
    // window go.
    AboutPageKorean korean;
};

// Empty when the report has no build info, and also when about_build_text refuses the commit or
// the date. The caller takes empty to mean that no build row is shown.
std::string about_test_build_text() {
    const auto build = vorlinth_diagnostics::report_build_info(0, 1);
    return build ? about_build_text(build->build_commit, kAboutBuildDate) : std::string();
}

TEST(AboutBuildText, ShortCommitAndDateOrNothing) {
    struct Case {
        std::string_view commit;
        std::string_view date;
        std::string_view text;
    };
    // One bad half empties the whole text; there is never a commit without a date. The commit is
    // cut to seven characters, and only an all-zero one counts as none: six zeros and a 1 still
    // give "0000001". "2026-02-30" has the right form but is no calendar day, so the form alone is
    // not enough.
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef01234567", "2026-11-13", "0123456 · 2026-11-13"},
        {"0000000000000000000000000000000000000000", "2026-11-13", ""},  // a build that names no commit
        {"0000001000000000000000000000000000000000", "2026-11-13", "0000001 · 2026-11-13"},
        {"abc", "2026-11-13", ""},
        {"0123456789abcdef0123456789abcdef01234567", "2026-02-30", ""},
        {"0123456789abcdef0123456789abcdef01234567", "13.11.2026", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.commit) + " " + std::string(c.date));
        EXPECT_EQ(about_build_text(c.commit, c.date), c.text);
    }
}

TEST(AboutPage, ShowsVersionAndCopiesTheBuildOnceAndForAll) {
    AboutPageWindow w;
    EXPECT_TRUE(w.painted("VORLI")) << "the wordmark's first run";
    EXPECT_TRUE(w.painted("버전"));
    EXPECT_TRUE(w.painted(kVersion));
    const std::string build = about_test_build_text();
    // The skip leaves the test here, so the version checks above still count while everything
    // below, which needs a commit, is not run.
    if (build.empty()) GTEST_SKIP() << "this build names no commit: the build row is hidden";
    EXPECT_TRUE(w.painted("빌드"));
    EXPECT_TRUE(w.painted(build));
    EXPECT_EQ(w.click_and_take_copy(w.button("복사")), build) << "the copy goes out in the frame of the press";
    w.frames(2);
    EXPECT_TRUE(w.button("복사됨"));
    // This holds only if button() compares whole labels, since "복사됨" begins with "복사".
    EXPECT_FALSE(w.button("복사"));
    EXPECT_TRUE(w.painted(build)) << "the text stays beside the button";

    // Leaving the page, and the window, does not forget the copy.
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Display);
    w.frames(2);
    w.app->settings_open = false;
    w.frames(2);
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::About);
    w.frames(3);
    EXPECT_TRUE(w.button("복사됨"));
}

TEST(AboutPage, TheVersionIsTheSameInEveryLanguageAndOnlyItsLabelIsTranslated) {
    AboutPageWindow w;
    for (const auto& facts : vorlinth_i18n::kLanguages) {
        // The language is global state that the page reads while drawing, so frames must pass
        // before the labels can be checked.
        vorlinth_i18n::set_ui_language(facts.language);
        w.frames(2);
        EXPECT_TRUE(w.painted(vorlinth_i18n::translate(facts.language, "버전"))) << facts.code;
        // Written out instead of using kVersion, so a change of version has to be repeated here.
        EXPECT_TRUE(w.painted("0.3.15")) << facts.code;
    }
    vorlinth_i18n::set_ui_language(UiLanguage::En);
    w.frames(2);
    EXPECT_TRUE(w.painted("Version"));
    EXPECT_FALSE(w.painted("버전"));
}

TEST(AboutPage, TheFolderButtonCreatesTheFolderBeforeOpeningIt) {
    AboutPageWindow w;
    // Two missing levels, so creating only the last folder would fail: "not" has to be made before
    // "yet".
    const std::filesystem::path folder = w.prefs.path() / "not" / "yet";
    w.prefs.point_at(folder);
    w.frames(2);
    EXPECT_TRUE(w.painted(folder.string())) << "the row's description is the path";
    ASSERT_TRUE(w.click(w.button("설정 폴더 열기")));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_EQ(w.ops->opened, std::vector<std::string>{folder.string()});

    // The folder exists by now, so this error can come only from the opener.
    w.ops->fail = true;
    ASSERT_TRUE(w.click(w.button("설정 폴더 열기")));
    EXPECT_EQ(w.error_toast(), "설정 폴더를 열지 못했습니다.");
}

TEST(AboutPage, TheMakersPagesOpenAndTheOpenersOwnErrorIsTheStatus) {
    AboutPageWindow w;
    EXPECT_TRUE(w.painted(site_base()));
    ASSERT_TRUE(w.click(w.button("홈페이지 열기")));
    ASSERT_TRUE(w.click(w.button("개인정보 처리방침 열기")));
    // Comparing the whole list also checks the order and that each click opened one page. The
    // extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(w.ops->opened,
              (std::vector<std::string>{site_base(), site_base() + "/policies/privacy"}));
    // No error may be up yet, or the toast found below could be an older one.
    EXPECT_FALSE(w.error_toast());

    w.ops->fail = true;
    ASSERT_TRUE(w.click(w.button("개인정보 처리방침 열기")));
    const auto error = w.error_toast();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("no opener here"), std::string::npos) << *error;
}

TEST(AboutPage, TheNoticesUnfoldBetweenTheirRowAndThePrivacyRowAndLastAsLongAsTheWindow) {
    AboutPageWindow w;
    EXPECT_FALSE(w.painted("MIT (7)"));
    ASSERT_TRUE(w.click(w.button("오픈소스 고지 보기")));
    w.frames(2);
    EXPECT_TRUE(w.button("오픈소스 고지 접기"));
    EXPECT_TRUE(w.painted("MIT (7)")) << "a \"## \" heading";
    EXPECT_FALSE(w.painted("VORLINTH open-source notices")) << "the \"# \" title is not shown";
    const std::string curl = std::string("libcurl ") + curl_version_info(CURLVERSION_NOW)->version;
    EXPECT_FALSE(w.painted("- " + curl));
    EXPECT_TRUE(w.painted(curl)) << "a list item without its dash";
    const float notices = w.painted_y("오픈소스 고지");
    const float privacy = w.painted_y("개인정보 처리방침");
    const float heading = w.painted_y("Particular mentions");
    EXPECT_LT(notices, heading);
    EXPECT_LT(heading, privacy);
    // The distance between the two titles covers the scrolling area and the rest of the rows
    // around it, so the limit is 380 in all.
    EXPECT_LE(privacy - notices, 260 + 120) << "the document scrolls in at most 260 points";

    // Another page and back: still unfolded.
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Display);
    w.frames(2);
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::About);
    w.frames(2);
    EXPECT_TRUE(w.button("오픈소스 고지 접기"));
    w.shoot("about-page-notices-ko");

    // Folding removes the area; closing the window forgets an unfolded one.
    ASSERT_TRUE(w.click(w.button("오픈소스 고지 접기")));
    w.frames(2);
    EXPECT_FALSE(w.painted("MIT (7)"));
    ASSERT_TRUE(w.click(w.button("오픈소스 고지 보기")));
    w.frames(1);
    ASSERT_TRUE(w.click(w.footer_close()));
    w.frames(2);
    EXPECT_FALSE(w.app->settings_open);
    // Nothing is painted once the window is closed, so the fold is read from the stored state
    // itself.
    EXPECT_FALSE(get_settings_ui_state(w.platform().context()).about_notices_open);
}

// The notices name the libraries the program links at the versions those
// libraries report running in it, and nothing the build does not carry.
TEST(AboutPage, TheNoticesListWhatTheProgramLinksAndCarries) {
    const std::string document(about_notices_document());
    std::string ssh = ssh_version(0);
    // libssh reports its version followed by build details, as in "x.y.z/openssl/zlib"; only the
    // part before the first slash is listed. Without a slash the whole string stays.
    ssh = ssh.substr(0, ssh.find('/'));
    // The closing line break keeps a version from matching the start of a longer one. FMT_VERSION
    // packs three numbers into one: 123456 would read 12.34.56. The fmt and libvterm numbers come
    // from their headers at compile time, the others from calls at run time.
    const std::string linked[] = {
        std::string("- libcurl ") + curl_version_info(CURLVERSION_NOW)->version + "\n",
        "- libssh " + ssh + "\n",
        std::string("- libsodium ") + sodium_version_string() + "\n",
        std::string("- OpenSSL ") + OpenSSL_version(OPENSSL_VERSION_STRING) + "\n",
        fmt::format("- fmt {}.{}.{}\n", FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100),
        fmt::format("- libvterm {}.{}", VTERM_VERSION_MAJOR, VTERM_VERSION_MINOR),
    };
    for (const auto& line : linked)
        EXPECT_NE(document.find(line), std::string::npos) << line << "\n" << document;
    // Not linked or not shipped by this build: the fonts are the system's,
    // the test framework links only the tests.
    for (std::string_view absent : {"libvterm 0.3", "Pretendard", "GoogleTest", "CLI11", "generated by a script"})
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    EXPECT_NE(document.find("## JetBrains Mono (Apache-2.0)"), std::string::npos);
    EXPECT_NE(document.find("Inter and Noto Sans CJK KR"), std::string::npos);
    // Each licence heading counts the lines under it.
    EXPECT_NE(document.find("## MIT (7)\n- libvterm"), std::string::npos) << document;
}

TEST(AboutPage, TheStandaloneDialogShowsTheSamePage) {
    AboutPageWindow w;
    kestrune_ui_kit::help::open_standalone_about(w.platform().context());
    w.frames(3);
    EXPECT_TRUE(w.node("VORLINTH 정보"));
    for (std::string_view text : {"버전", "홈페이지", "법적 고지", "오픈소스 고지", "개인정보 처리방침"})
        EXPECT_TRUE(w.painted(text)) << text;
    ASSERT_TRUE(w.click(w.button("홈페이지 열기")));
    // The dialog goes through the same app services, so the fixture's recorder sees its clicks
    // too.
    EXPECT_EQ(w.ops->opened, std::vector<std::string>{site_base()});
    w.press(ui_toolkit::Key::Escape);
    w.frames(2);
    EXPECT_FALSE(w.app->settings_open);
}

TEST(AboutPage, Screenshots) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        for (const bool dark : {false, true}) {
            vorlinth_desktop_prefs::UiPrefs prefs;
            prefs.lang = language;
            prefs.theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
            // Declared before the window, so here the language is reset after the window is gone,
            // once per picture.
            AboutPageKorean korean;
            testing::FrameWindow w(1280, prefs);
            // Set after the window is built, so it holds whatever language the construction left
            // active.
            vorlinth_i18n::set_ui_language(language);
            w.app->store_error.reset();
            w.app->settings_open = true;
            w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::About);
            for (int i = 0; i < 4; ++i)
                w.frame();
            const bool ko = language == UiLanguage::Ko;
            // Both labels are written out, so a page left in the wrong language fails here and not
            // just in the picture.
            EXPECT_TRUE(w.node(AccessRole::Button, ko ? "홈페이지 열기" : "Open Website"));
            w.shoot(std::string("about-page-") + (ko ? "ko" : "en") + (dark ? "-dark" : "-light"));
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
