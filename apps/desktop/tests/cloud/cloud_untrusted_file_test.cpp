// Settings files that another user could have written, as the desktop tells
// them: the cloud page's warning above the list it read, and the update
// settings' line at the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app_state_fixture.hpp"
#include "cloud_page_fixture.hpp"
#include "desktop_test_support.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace cloud_untrusted_file_test {

namespace fs = std::filesystem;
namespace vc = vorlinth_cloud;

// A file that others may write is still read and listed, with a warning above it. The reason has
// to follow the UI language, also when that changes while the page is open.
TEST(CloudPageUntrustedFile, TheListReadFromAFileOthersCouldWriteIsShownWithWhy) {
    testing::CloudPageWindow w(1000, 900);
    vc::Connection kept = vc::Connection::create_default();
    kept.name = "production";
    ASSERT_TRUE(vc::save_cloud_connections(w.connections_file(), vc::Connections{1, {kept}}));
    // Done after the save, because the file must exist first, and chmod sets exactly this mode
    // whatever the umask is.
    ASSERT_EQ(::chmod(w.connections_file().c_str(), 0666), 0);
    w.open_cloud_page();
    // The message names the resolved path, so the test resolves it too; a temporary folder reached
    // through a symbolic link would otherwise not match.
    const std::string file = fs::canonical(w.connections_file()).string();
    ASSERT_TRUE(w.state().file_untrusted);
    // The reason's own message is English even though the page is in Korean here; the page words
    // it anew for its sentence.
    EXPECT_EQ(w.state().file_untrusted->message(), file + " can be written by other users");
    // The reason in the sentence's language.
    const std::string warning =
        "다른 사용자가 바꿀 수 있는 클라우드 연결 파일입니다: " + file + " 은(는) 다른 사용자도 바꿀 수 있습니다";
    EXPECT_NE(w.node(warning), nullptr) << "the page says why";
    EXPECT_NE(w.node("production"), nullptr) << "the connections are listed as read";
    // The label must keep the whole warning at each zoom, even where the larger text needs more
    // lines.
    for (const float zoom : {1.0F, 1.5F, 2.0F}) {
        w.app->panels.zoom = zoom;
        w.frame();
        w.frame();
        EXPECT_NE(w.node(warning), nullptr) << zoom;
        w.shoot("cloud-page-untrusted-file-" + std::string(zoom == 1.0F ? "1x" : zoom == 1.5F ? "1.5x" : "2x"));
    }
    w.app->panels.zoom = 1.0F;
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    w.shoot("cloud-page-untrusted-file-dark");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
    // Declared before the switch to English, so Korean comes back however the test ends.
    struct KoreanBack {
        ~KoreanBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    // The page is not opened again: the warning has to be worded anew as frames are drawn, not
    // kept as text from when the file was read.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frame();
    w.frame();
    EXPECT_NE(w.node("Another user can change the cloud connections file: " + file + " can be written by other users"),
              nullptr);
    w.shoot("cloud-page-untrusted-file-en");
}

// When the update settings can be changed by others, they are not used: both the check and the
// announcements stay off, and the status line tells the reason.
TEST(UpdateSettingsUntrusted, TheStartSaysWhyChecksAndAnnouncementsAreOff) {
    struct KoreanBack {
        ~KoreanBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    const testing::PrefsFolder prefs;
    const fs::path file = prefs.path() / "update.json";
    // The reason begins with a space because it is put straight after the file's path.
    const struct {
        vorlinth_i18n::UiLanguage language;
        const char* name;
        std::string reason;  // in the sentence's language
    } languages[] = {
        {vorlinth_i18n::UiLanguage::Ko, "ko", " 은(는) 다른 사용자도 바꿀 수 있습니다"},
        {vorlinth_i18n::UiLanguage::En, "en", " can be written by other users"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.name);
        vorlinth_i18n::set_ui_language(l.language);
        // An empty object names no setting, so taking it at its word would leave the check at its
        // default, on. Finding it off therefore proves that the file was refused.
        test_support::write_file(file, "{}");
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        test_support::TempDir data{"vorlinth-update-untrusted"};
        // The app reads the test's preferences folder; a window of its own
        // shows the line as the person sees it at start.
        const auto platform = testing::headless_app();
        // The app reads the settings as it is made, so the language, the file and its mode must
        // all be in place by now.
        const auto app =
            testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"));
        EXPECT_FALSE(app->update_settings.auto_check) << "another user's \"{}\" switched the check on";
        EXPECT_FALSE(app->update_settings.announcements);
        ASSERT_TRUE(app->status_message);
        EXPECT_EQ(*app->status_message,
                  vorlinth_i18n::translate_fmt(l.language, vorlinth_desktop_prefs::kUpdateSettingsUntrustedNotice,
                                               fs::canonical(file).string() + l.reason));
        EXPECT_TRUE(app->status_is_error);
        // The callback holds the app by reference, so the window has to be closed before the app
        // goes away.
        const auto window = platform->open_window({.title = "VORLINTH - update settings", .size = {1180, 760}},
                                                  [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });
        // The line goes to a toast at the end of the first frame: drawn
        // until it shows, in a bounded number of frames.
        const std::string reason = fs::canonical(file).string() + l.reason;
        // Draws one frame and searches the painted text. It looks for the path and reason as a
        // part, since the toast has the rest of the notice around them.
        const auto shown = [&] {
            platform->step(true);
            return std::ranges::any_of(ui_toolkit::testing::painted_labels(*platform->last_output(window)),
                                       [&](const auto& label) { return label.text.find(reason) != std::string::npos; });
        };
        bool said = false;
        // Stops at the first frame that shows the toast; the limit of 200 makes a missing toast a
        // failure and not an endless loop.
        for (int frame = 0; frame < 200 && !said; ++frame)
            said = shown();
        EXPECT_TRUE(said) << "a toast says " << reason;
        // An empty image stands in when nothing was presented, so the optional is not read without
        // a value.
        testing::keep_screenshot(platform->presented(window).value_or(ui_toolkit::Image{}),
                                 std::string("update-settings-untrusted-notice-") + l.name);
        // Closed first, so no further frame can call into an app that has been shut down.
        platform->close_window(window);
        app->shutdown();
    }
}

}  // namespace cloud_untrusted_file_test
}  // namespace vorlinth_desktop
