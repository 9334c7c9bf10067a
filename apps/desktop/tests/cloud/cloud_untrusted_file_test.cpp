// Settings files that another user could have written, as the desktop tells
// them: the cloud page's warning above the list it read, and the update
// settings' line at the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app_state_fixture.hpp"
#include "cloud_page_fixture.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace cloud_untrusted_file_test {

namespace fs = std::filesystem;
namespace vc = vorlinth_cloud;

TEST(CloudPageUntrustedFile, TheListReadFromAFileOthersCouldWriteIsShownWithWhy) {
    testing::CloudPageWindow w(1000, 900);
    vc::Connection kept = vc::Connection::create_default();
    kept.name = "production";
    ASSERT_TRUE(vc::save_cloud_connections(w.connections_file(), vc::Connections{1, {kept}}));
    ASSERT_EQ(::chmod(w.connections_file().c_str(), 0666), 0);
    w.open_cloud_page();
    const std::string why = fs::canonical(w.connections_file()).string() + " can be written by other users";
    ASSERT_EQ(w.state().file_untrusted, why);
    const std::string warning = vorlinth_i18n::translate_fmt(
        vorlinth_i18n::current_language(), "다른 사용자가 바꿀 수 있는 클라우드 연결 파일입니다: {0}", why);
    EXPECT_NE(w.node(warning), nullptr) << "the page says why";
    EXPECT_NE(w.node("production"), nullptr) << "the connections are listed as read";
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
    struct KoreanBack {
        ~KoreanBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frame();
    w.frame();
    EXPECT_NE(w.node("Another user can change the cloud connections file: " + why), nullptr);
    w.shoot("cloud-page-untrusted-file-en");
}

TEST(UpdateSettingsUntrusted, TheStartSaysWhyChecksAndAnnouncementsAreOff) {
    const testing::PrefsFolder prefs;
    const fs::path file = prefs.path() / "update.json";
    test_support::write_file(file, "{}");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    test_support::TempDir data{"vorlinth-update-untrusted"};
    const auto app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"));
    EXPECT_FALSE(app->update_settings.auto_check) << "another user's \"{}\" switched the check on";
    EXPECT_FALSE(app->update_settings.announcements);
    ASSERT_TRUE(app->status_message);
    EXPECT_EQ(*app->status_message,
              vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                           vorlinth_desktop_prefs::kUpdateSettingsUntrustedNotice,
                                           fs::canonical(file).string() + " can be written by other users"));
    EXPECT_TRUE(app->status_is_error);
}

}  // namespace cloud_untrusted_file_test
}  // namespace vorlinth_desktop
