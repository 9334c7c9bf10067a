// The sync page's screenshots, Korean and English, light and dark: the file
// target with a status, the SFTP target, the conflict and passphrase
// questions, and the passphrase question at twice the size. The typed
// passphrase is masked in every one.
#include <gtest/gtest.h>

#include "sync_page_window.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

using testing::kSyncPagePassphrase;
using testing::SyncPageWindow;
using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_i18n::UiLanguage;

// Draws the sync page in four combinations of language and theme, keeps screenshots of it, and
// fails on labels that are cut off or a passphrase painted in clear. The page's state is written
// straight to app->sync and no action is pressed, so no push or pull is run. In each round one
// window goes through the file target, the SFTP target and two questions. The fields carry over
// from step to step, so a step resets the status it does not want, and frames must run before the
// result is looked at.
TEST(SyncPageShots, FileSftpAndQuestionInBothLanguagesAndThemes) {
    testing::SyncPageKorean korean;
    struct Case {
        UiLanguage language;
        ThemeMode theme;
        const char* name;
        // A text the page must paint in this language while the status says that remote data
        // exists.
        const char* question;
    };
    const Case cases[] = {
        {UiLanguage::Ko, ThemeMode::Light, "ko-light", "원격 데이터 있음"},
        {UiLanguage::Ko, ThemeMode::Dark, "ko-dark", "원격 데이터 있음"},
        {UiLanguage::En, ThemeMode::Light, "en-light", "Remote data exists"},
        {UiLanguage::En, ThemeMode::Dark, "en-dark", "Remote data exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        // The language is set before the window is built, and app->lang is then given the same
        // value so that the two agree.
        vorlinth_i18n::set_ui_language(c.language);
        SyncPageWindow w(dir / "a", dir / "share" / "sync.json");
        w.app->lang = c.language;
        w.app->theme = c.theme;
        w.app->sync.passphrase = kSyncPagePassphrase;
        // A field scrolls a longer path; this one fits.
        w.app->sync.file_path = "/mnt/share/vorlinth-sync.json";
        // A status made by hand: the remote exists and only the local side has changed. The page
        // shows the first eight digits of the revision, 0a1b2c3d, which is looked for below.
        const vorlinth_exchange::SyncStatus status{
            .has_state = true,
            .remote_exists = true,
            .remote_revision = *vorlinth_domain::Uuid::parse("0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9"),
            .local_changed = true,
            .remote_changed = false};
        w.app->sync.status = status;
        w.frames(3);
        const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        // ADD_FAILURE does not end the test, so each cut label is reported and the screenshots are
        // still taken.
        for (const auto& cut : check.cut)
            ADD_FAILURE() << "cut: " << cut;
        EXPECT_TRUE(check.missing_glyphs.empty());
        w.shoot(std::string("sync-page-file-") + c.name);
        w.to_end();
        EXPECT_TRUE(w.painted(c.question));
        EXPECT_TRUE(w.painted("0a1b2c3d"));
        EXPECT_FALSE(w.painted(kSyncPagePassphrase));

        w.app->sync.use_sftp = true;
        // The first host of the window's data, whose name "web" the page must show in place of its
        // id.
        w.app->sync.sftp_host = w.app->vault_view.hosts.front().id;
        // The status belonged to the file target, so it is dropped when the target changes.
        w.app->sync.status.reset();
        w.frames(3);
        EXPECT_TRUE(w.painted("web")) << "the chosen host's name";
        EXPECT_TRUE(w.painted(vorlinth_i18n::translate_current("연결 호스트")));
        w.shoot(std::string("sync-page-sftp-") + c.name);

        // The status comes back with the question, so the screenshot has both.
        w.app->sync.confirm = SyncConfirm::OverwriteRemote;
        w.app->sync.status = status;
        w.frames(3);
        w.to_end();
        EXPECT_FALSE(w.painted(kSyncPagePassphrase));
        w.shoot(std::string("sync-page-question-") + c.name);

        // The passphrase question, longer, under the last action's outcome.
        w.app->sync.confirm = SyncConfirm::ReplacePassphrase;
        w.app->sync.outcome =
            SyncOutcome{.text = vorlinth_i18n::translate_current("동기화: 올리기 완료."), .is_error = false};
        // Without the status, the question stands with the outcome line alone.
        w.app->sync.status.reset();
        w.frames(3);
        w.to_end();
        // Checked a second time because these longer texts can be cut where the earlier ones fit.
        const auto long_check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        for (const auto& cut : long_check.cut)
            ADD_FAILURE() << "cut: " << cut;
        w.shoot(std::string("sync-page-passphrase-question-") + c.name);
    }
}

TEST(SyncPageShots, TheQuestionAndTheOutcomeLineAtTwiceTheSize) {
    testing::SyncPageKorean korean;
    for (UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
        test_support::TempDir dir;
        vorlinth_i18n::set_ui_language(language);
        // Twice the pixels for the same layout: the window of the others at
        // twice the zoom.
        SyncPageWindow w(dir / "a", dir / "share" / "sync.json",
                         std::make_shared<vorlinth_secrets::testing::MemorySecretStore>(), {}, {2560, 1800});
        w.app->lang = language;
        // 2560 by 1800 pixels at zoom 2 leave a layout of 1280 by 900. The two numbers go
        // together: changing one alone gives another layout.
        w.app->panels.zoom = 2.0F;
        // Part of the screenshot's name, so that the second language does not take the first one's
        // name.
        const std::string name = language == UiLanguage::Ko ? "ko" : "en";
        w.app->sync.passphrase = kSyncPagePassphrase;
        w.app->sync.file_path = "/mnt/share/vorlinth-sync.json";
        w.app->sync.confirm = SyncConfirm::ReplacePassphrase;
        w.app->sync.outcome =
            SyncOutcome{.text = vorlinth_i18n::translate_current("동기화: 올리기 완료."), .is_error = false};
        w.frames(3);
        w.to_end();
        const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        for (const auto& cut : check.cut)
            ADD_FAILURE() << "cut: " << cut;
        EXPECT_TRUE(w.painted(vorlinth_i18n::translate_current("새 패스프레이즈로 다시 암호화")));
        w.shoot("sync-page-passphrase-question-2x-" + name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
