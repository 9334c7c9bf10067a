/*
 * Runs the update settings through real files in a temporary folder: where the file lives, what a
 * load makes of missing, damaged, oversized or foreign files, and what a save writes, backs up or
 * refuses. The fixture points VORLINTH_CONFIG_DIR at that folder, so load_update_settings and
 * save_update_settings need no path argument and meet in the same update.json. A load reports
 * through LoadedUpdateSettings, whose failed and untrusted parts tell a lost file from one that
 * others could have written. The last test checks the choice of path alone, without touching the
 * disk.
 */
#include "vorlinth_desktop_prefs/update_settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop_prefs {
namespace {

// Gives each test an empty settings folder of its own and names the three kinds of file found
// there: the current file, its backup and the copies set aside as damaged.
class UpdateSettingsFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_.path() / "update.json"; }
    std::filesystem::path backup() const { return dir_.path() / "update.json.bak"; }
    bool has_corrupt_copy() const {
        // Looks for a prefix because the rest of a set-aside file's name is not fixed here; one
        // such copy is enough.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename().string().starts_with("update.json.corrupt-")) return true;
        return false;
    }

    // Has to stay declared before config_dir_, whose initializer asks it for the path. Members are
    // destroyed in reverse, so the folder also outlives the variable that points at it.
    test_support::TempDir dir_;
    test_support::ScopedEnv config_dir_{"VORLINTH_CONFIG_DIR", dir_.path().string()};
};

// What a load that read `settings` gives.
LoadedUpdateSettings read_as(const UpdateSettings& settings) {
    // Leaves all the other parts at their defaults. Comparing a load with this therefore also
    // demands that nothing failed and nothing was reported as untrusted.
    LoadedUpdateSettings read;
    read.settings = settings;
    return read;
}

// The state after a loss has both switches off, unlike the defaults, where both are on. It carries
// neither a file nor an error, so it also serves for the notice that has no file to name.
LoadedUpdateSettings update_settings_lost_state() {
    LoadedUpdateSettings lost;
    lost.settings.auto_check = false;
    lost.settings.announcements = false;
    lost.failed = true;
    return lost;
}

TEST_F(UpdateSettingsFile, LivesBesideTheInterfacePreferencesAndReadsBackWhatWasSaved) {
    EXPECT_EQ(update_settings_path(), file());
    EXPECT_EQ(load_update_settings(), LoadedUpdateSettings{}) << "no file: the defaults, nothing failed";

    UpdateSettings settings;
    settings.auto_check = false;
    settings.read_announcements = {"n-1", "n-2"};
    ASSERT_TRUE(save_update_settings(settings).has_value());
    EXPECT_EQ(load_update_settings().settings, settings);

    settings.announcements = false;
    ASSERT_TRUE(save_update_settings(settings).has_value());
    // This save found an earlier file, which is what puts a backup in the folder.
    EXPECT_EQ(load_update_settings().settings, settings);
    EXPECT_TRUE(std::filesystem::exists(backup())) << "the earlier file is the backup";
}

TEST_F(UpdateSettingsFile, FilesReadAsTheirKeysSayAndMissingKeysTakeTheirDefaults) {
    UpdateSettings announcements_only;
    announcements_only.auto_check = false;
    const struct {
        const char* text;
        UpdateSettings expected;
    } cases[] = {
        {"{}", UpdateSettings{}},
        {R"({"auto_check": false})", announcements_only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::write_file(file(), c.text);
        EXPECT_EQ(load_update_settings(), read_as(c.expected));
    }
}

TEST_F(UpdateSettingsFile, ADamagedFileIsSetAsideAndTheGoodBackupsValuesAreUsed) {
    UpdateSettings kept;
    kept.auto_check = false;
    kept.dismissed_announcements = {"old"};
    // Both texts are valid JSON but not a settings object, so a file counts as damaged by its
    // shape and not only by its syntax.
    for (const char* damaged : {"null", "5"}) {
        SCOPED_TRACE(damaged);
        // Clears the previous round's set-aside copy and backup. Without this, has_corrupt_copy
        // would be true before the second load had done anything.
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directories(dir_.path());
        ASSERT_TRUE(save_update_settings(kept).has_value());
        // The backup is made by hand, since a single save leaves none. copy_file without options
        // throws if the target exists, so it relies on the folder having been emptied above.
        std::filesystem::copy_file(file(), backup());
        test_support::write_file(file(), damaged);

        // The whole result is compared: values taken from a good backup count as an ordinary read,
        // with no failure to report.
        EXPECT_EQ(load_update_settings(), read_as(kept));
        EXPECT_TRUE(has_corrupt_copy()) << "the damaged file stays for the user";
        EXPECT_EQ(load_update_settings().settings, kept) << "and the file was restored";
    }
}

TEST_F(UpdateSettingsFile, UnusableSettingsTurnChecksAndAnnouncementsOffAndTheNoticeNamesTheFile) {
    // The UI language is shared state, and other tests here compare Korean sentences. A destructor
    // sets it back on every way out, including an ASSERT that returns early.
    struct KoreanBack {
        ~KoreanBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    // Damaged without a backup, and one byte over the 4 MiB a settings file
    // may have.
    const std::vector<std::string> unusable = {"null", std::string(4'194'305, ' ')};
    for (const auto& text : unusable) {
        // Labels the case by its length, 4 or 4194305, because tracing the text itself would print
        // megabytes of spaces.
        SCOPED_TRACE(text.size());
        // With a backup present the load could recover, and the failure this test needs would not
        // occur.
        std::filesystem::remove(backup());
        test_support::write_file(file(), text);
        const LoadedUpdateSettings loaded = load_update_settings();
        // Only the settings are compared, because a real load also fills in the file and the
        // error, which the bare lost state lacks.
        EXPECT_EQ(loaded.settings, update_settings_lost_state().settings);
        EXPECT_TRUE(loaded.failed);
        EXPECT_EQ(loaded.failed_file, file());
        ASSERT_TRUE(loaded.failure);
        // The notice at the start says which file, and why, in the UI
        // language.
        for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
            vorlinth_i18n::set_ui_language(language);
            const std::string notice = update_settings_lost_text(loaded);
            EXPECT_NE(notice.find(file().string()), std::string::npos) << notice;
            EXPECT_NE(notice.find(vorlinth_i18n::user_error_text(*loaded.failure)), std::string::npos) << notice;
        }
        // The inner loop ends in English, while the next round and the final comparison expect
        // Korean.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
    // Without a place for the file there is none to name.
    EXPECT_EQ(update_settings_lost_text(update_settings_lost_state()),
              std::string(vorlinth_i18n::translate(vorlinth_i18n::UiLanguage::Ko, kUpdateSettingsLostNotice)));
}

// Settings someone else could have written fetch nothing the user did not
// choose: their "{}" would switch the automatic check on. The file a
// restore writes from such a backup keeps both off too.
TEST_F(UpdateSettingsFile, SettingsOthersCouldWriteSwitchChecksAndAnnouncementsOff) {
    // The list of read announcements survives from the distrusted file; only the two switches are
    // forced off. A plain read of the planted text would leave both on, since it names neither
    // key.
    UpdateSettings off;
    off.auto_check = false;
    off.announcements = false;
    off.read_announcements = {"seen"};
    const std::string planted = R"({"read_announcements": ["seen"]})";
    const struct {
        const char* what;
        bool another_users;  // else the user's own at 0666
        bool backup;         // the planted file is the backup of a cut file
    } cases[] = {
        {"the user's own file at 0666", false, false},
        {"its backup at 0666, the file cut short", false, true},
        {"another user's file", true, false},
        {"another user's backup, the file cut short", true, true},
    };
    for (const auto& c : cases) {
        // Handing a file to another user needs root. The loop moves on, where GTEST_SKIP would end
        // the test and drop the remaining cases.
        if (c.another_users && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a file to another user\n";
            continue;
        }
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directories(dir_.path());
        const std::filesystem::path planted_file = c.backup ? backup() : file();
        test_support::write_file(planted_file, planted);
        // The text breaks off inside `false`, so the current file cannot be parsed and the load
        // has to turn to the planted backup.
        if (c.backup) test_support::write_file(file(), R"({"auto_check": fal)");
        if (c.another_users) {
            // The owner changes first and the mode is then set to 0644, so others cannot write the
            // file and ownership is the only thing left to object to. The 0666 branch does the
            // reverse: own file, open mode.
            ASSERT_EQ(::chown(planted_file.c_str(), 65534, 65534), 0);
            ::chmod(planted_file.c_str(), 0644);
        } else {
            ::chmod(planted_file.c_str(), 0666);
        }
        const LoadedUpdateSettings loaded = load_update_settings();
        EXPECT_EQ(loaded.settings, off);
        EXPECT_FALSE(loaded.failed);
        ASSERT_TRUE(loaded.untrusted);
        // The reported path has its links resolved, so the expected one is made canonical as well.
        // canonical throws for a missing path, so the planted file must still be there after the
        // load.
        EXPECT_EQ(loaded.untrusted->path, std::filesystem::canonical(planted_file)) << loaded.untrusted->message();
        EXPECT_EQ(loaded.untrusted->kind, c.another_users ? vorlinth_domain::TrustProblemKind::AnotherUsers
                                                          : vorlinth_domain::TrustProblemKind::OthersCanWrite);
        // After a recovery the current file exists again and is read directly. Both switches stay
        // off only because the restored file states them; left out, they would default to on.
        if (c.backup) {
            // The restored file is the user's own, read as trusted now.
            const LoadedUpdateSettings again = load_update_settings();
            EXPECT_EQ(again.settings, off);
            EXPECT_FALSE(again.untrusted);
        }
    }
}

// Compares the exact bytes: two-space indentation, empty lists on one line and no newline at the
// end.
TEST_F(UpdateSettingsFile, TheDefaultsAreWrittenWithAllFiveKeysInOrder) {
    ASSERT_TRUE(save_update_settings(UpdateSettings{}).has_value());
    EXPECT_EQ(test_support::read_file(file()),
              "{\n"
              "  \"auto_check\": true,\n"
              "  \"dismissed_announcements\": [],\n"
              "  \"announcements\": true,\n"
              "  \"read_announcements\": [],\n"
              "  \"snoozed_announcements\": []\n"
              "}");
}

TEST_F(UpdateSettingsFile, ASaveCreatesAMissingSettingsFolder) {
    const auto folder = dir_.path() / "not" / "there";
    // The variable is looked up again at each call, so changing it here redirects the save that
    // follows. Two folder levels are missing, and both have to be created.
    config_dir_.set(folder.string());
    ASSERT_TRUE(save_update_settings(UpdateSettings{}).has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "update.json"));
}

TEST_F(UpdateSettingsFile, EachSaveFailureHasItsOwnSentence) {
    // The settings folder's place is taken by a file.
    const auto blocker = dir_.path() / "plain-file";
    test_support::write_file(blocker, "x");
    config_dir_.set(blocker.string());
    auto saved = save_update_settings(UpdateSettings{});
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().starts_with("설정 폴더를 만들지 못했습니다: ")) << saved.error();
    // Something has to follow the fixed sentence, so that the message also carries a reason.
    EXPECT_GT(saved.error().size(), std::string_view("설정 폴더를 만들지 못했습니다: ").size());

    // A text over 4 MiB is refused by the writer.
    config_dir_.set(dir_.path().string());
    UpdateSettings huge;
    // The single entry alone has 4,194,304 letters, exactly 4 MiB; the keys, quotes and braces
    // around it take the text over the limit.
    huge.read_announcements.assign(1, std::string(4 * 1024 * 1024, 'a'));
    saved = save_update_settings(huge);
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().starts_with("업데이트 설정을 저장하지 못했습니다: ")) << saved.error();
    // The earlier save went to the blocked folder, so no file was here before. Its absence shows
    // that the refused text left nothing behind.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The settings writer never lets a damaged file block saves: it keeps it
// aside, where nothing of it is lost, and writes the new text.
TEST_F(UpdateSettingsFile, ADamagedCurrentFileIsKeptAsideBySave) {
    test_support::write_file(file(), "{not json");
    ASSERT_TRUE(save_update_settings(UpdateSettings{}).has_value());
    EXPECT_TRUE(has_corrupt_copy());
    // The kept-aside copy does not disturb later loads: the result is the plain defaults, with no
    // failure reported.
    EXPECT_EQ(load_update_settings(), LoadedUpdateSettings{});
}

// update_settings_path_for takes the variable's value and the folders as arguments, so each order
// of preference can be tried without changing the environment. These paths need not exist.
TEST(UpdateSettingsPath, TheConfigurationVariableWinsThenTheApplicationFolders) {
    kestrune_paths::AppDirs dirs;
    dirs.data_dir = "/home/someone/.local/share/vorlinth";
    dirs.legacy_plan = {{"/home/someone/.config/kestrune/update.json", "update.json", std::nullopt}};

    EXPECT_EQ(update_settings_path_for(std::string("/elsewhere"), &dirs),
              std::filesystem::path("/elsewhere/update.json"))
        << "set, even beside application folders";
    // An empty value gives the relative path "update.json" and does not fall through to the
    // application folders; only nullopt means that the variable is not set.
    EXPECT_EQ(update_settings_path_for(std::string(""), nullptr), std::filesystem::path("update.json"))
        << "set to nothing still counts as set";

    dirs.migration.kind = kestrune_paths::MigrationOutcome::Kind::Migrated;
    EXPECT_EQ(update_settings_path_for(std::nullopt, &dirs),
              std::filesystem::path("/home/someone/.local/share/vorlinth/update.json"));
    // The same folders now give another answer: the migration outcome alone decides between
    // data_dir and the old path listed in legacy_plan.
    dirs.migration.kind = kestrune_paths::MigrationOutcome::Kind::KeptLegacy;
    EXPECT_EQ(update_settings_path_for(std::nullopt, &dirs),
              std::filesystem::path("/home/someone/.config/kestrune/update.json"))
        << "the legacy place while the legacy folders stay in use";
    // With neither the variable nor the folders there is no path at all, and callers have to
    // handle that empty result.
    EXPECT_EQ(update_settings_path_for(std::nullopt, nullptr), std::nullopt);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
