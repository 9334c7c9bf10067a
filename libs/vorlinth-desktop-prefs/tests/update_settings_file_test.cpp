#include "vorlinth_desktop_prefs/update_settings_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop_prefs {
namespace {

class UpdateSettingsFile : public ::testing::Test {
protected:
    test_support::TempDir dir_;
    test_support::ScopedEnv config_dir_{"VORLINTH_CONFIG_DIR", dir_.path().string()};
};

TEST_F(UpdateSettingsFile, LivesBesideTheInterfacePreferencesAndReadsBackWhatWasSaved) {
    EXPECT_EQ(update_settings_path(), dir_.path() / "update.json");
    EXPECT_EQ(load_update_settings(), UpdateSettings{}) << "no file: the defaults";

    UpdateSettings settings;
    settings.auto_check = false;
    settings.read_announcements = {"n-1", "n-2"};
    ASSERT_TRUE(save_update_settings(settings).has_value());
    EXPECT_EQ(load_update_settings(), settings);

    settings.announcements = false;
    ASSERT_TRUE(save_update_settings(settings).has_value());
    EXPECT_EQ(load_update_settings(), settings);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "update.json.bak")) << "the earlier file is the backup";
}

TEST_F(UpdateSettingsFile, AFolderThatCannotHoldTheFileIsAStorageError) {
    const auto blocker = dir_.path() / "plain-file";
    test_support::write_file(blocker, "x");
    config_dir_.set(blocker.string());
    const auto saved = save_update_settings(UpdateSettings{});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind(), PrefsError::Kind::Storage);
    EXPECT_FALSE(prefs_error_user_text(saved.error()).empty());
    EXPECT_EQ(load_update_settings(), UpdateSettings{});
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
