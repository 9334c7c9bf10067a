#include "kestrune_paths/app_dirs.hpp"

#include <cstdlib>
#include <thread>

#include "legacy_fixture.hpp"

namespace kestrune_paths::testing {
namespace {

using test_support::read_file;
using ::testing::IsEmpty;
using Kind = MigrationOutcome::Kind;

TEST_F(LegacyProfile, ExplicitHomeIsCreatedAndNeverMigratedInto) {
    // Even when the explicit home is the Local AppData folder itself.
    env.set("KESTRUNE_DATA_HOME", local.string());
    put(legacy_data / "vault.json", "legacy");

    auto dirs = build_app_dirs(env, known);
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->migration, MigrationOutcome{Kind::ExplicitHome});
    EXPECT_EQ(dirs->data_dir, target);
    EXPECT_THAT(dirs->legacy_plan, IsEmpty());
    EXPECT_THAT(dirs->messages, IsEmpty());
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(local / "kestrune").permissions(), fs::perms::owner_all);
    EXPECT_EQ(read_file(legacy_data / "vault.json"), "legacy");
    EXPECT_EQ(dirs->file_path("vault.json"), target / "vault.json");
}

TEST_F(LegacyProfile, EmptyExplicitHomeFallsBackAndMigrates) {
    env.set("KESTRUNE_DATA_HOME", "");
    put(legacy_data / "vault.json", "legacy");

    auto dirs = build_app_dirs(env, known);
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->migration, (MigrationOutcome{Kind::Migrated, 1, 0}));
    EXPECT_EQ(dirs->legacy_plan, plan());
    EXPECT_EQ(read_file(dirs->file_path("vault.json")), "legacy");
}

TEST_F(LegacyProfile, MigrationMessagesGoToTheProgramsSinkAndNothingIsPrinted) {
    fs::create_directories(legacy_data);  // empty: the migration removes it and says so
    std::vector<std::string> received;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    auto dirs = build_app_dirs(env, known, {}, [&](std::string_view message) { received.emplace_back(message); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(dirs);
    EXPECT_THAT(received, ::testing::ElementsAre("removed empty legacy folder " + legacy_data.string()));
    EXPECT_EQ(received, dirs->messages);
}

TEST_F(LegacyProfile, NoDataHomeMeansNoRecordAndNoFileSystemWork) {
    put(legacy_data / "vault.json", "legacy");
    EXPECT_EQ(build_app_dirs({{"KESTRUNE_DATA_HOME", ""}, {"LOCALAPPDATA", ""}}, known), std::nullopt);
    EXPECT_FALSE(fs::exists(local / "kestrune"));
    EXPECT_EQ(read_file(legacy_data / "vault.json"), "legacy");
}

TEST(AppDirs, HomeFolderDefaultIsCreatedOnceThenFound) {
    test_support::TempDir tmp;
    const Environment env{{"HOME", tmp.path().string()}};
    const fs::path data_dir = tmp / ".local" / "share" / "kestrune" / "ssh";

    auto first = build_app_dirs(env, system_known_folders());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->migration, MigrationOutcome{Kind::NothingToMigrate});
    EXPECT_EQ(first->data_dir, data_dir);
    EXPECT_EQ(fs::status(data_dir).permissions(), fs::perms::owner_all);

    auto second = build_app_dirs(env, system_known_folders());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->migration, MigrationOutcome{Kind::AlreadyPresent});
    EXPECT_THAT(second->messages, IsEmpty());
}

TEST(AppDirs, FilePathUsesTheDataFolderUnlessLegacyPlacesAreKept) {
    AppDirs dirs{.migration = {Kind::Migrated, 1, 0},
                 .data_dir = "/home/a/kestrune/ssh",
                 .legacy_plan = {{"/roaming/ui.json", "ui.json", std::nullopt}},
                 .messages = {}};
    EXPECT_EQ(dirs.file_path(""), fs::path("/home/a/kestrune/ssh"));
    EXPECT_EQ(dirs.file_path("ui.json"), fs::path("/home/a/kestrune/ssh/ui.json"));

    dirs.migration = {Kind::KeptLegacy};
    EXPECT_EQ(dirs.file_path("ui.json"), fs::path("/roaming/ui.json"));
    EXPECT_EQ(dirs.file_path("vault.json"), fs::path("/home/a/kestrune/ssh/vault.json"));  // no entry covers it
}

// The shared record is process-wide, so each check runs in a child process of
// its own with the environment it needs.
void set_only(std::initializer_list<std::pair<const char*, std::string>> vars) {
    for (const char* name : {"KESTRUNE_DATA_HOME", "LOCALAPPDATA", "XDG_DATA_HOME", "HOME"})
        ::unsetenv(name);
    for (const auto& [name, value] : vars)
        ::setenv(name, value.c_str(), 1);
}

[[noreturn]] void fail_child(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

TEST(SharedAppDirsDeathTest, BuiltOnceForRacingThreadsAndNeverRebuilt) {
    test_support::TempDir tmp;
    EXPECT_EXIT(
        {
            set_only({{"KESTRUNE_DATA_HOME", (tmp / "first").string()}});
            std::vector<const AppDirs*> seen(8, nullptr);
            {
                std::vector<std::jthread> threads;
                for (std::size_t i = 0; i < seen.size(); ++i) {
                    threads.emplace_back([&seen, i] { seen[i] = shared_app_dirs(); });
                }
            }
            for (const AppDirs* dirs : seen) {
                if (dirs == nullptr || dirs != seen[0]) fail_child("threads saw different records");
            }
            if (seen[0]->data_dir != tmp / "first" / "kestrune" / "ssh") fail_child("wrong data folder");
            if (!fs::is_directory(seen[0]->data_dir)) fail_child("data folder not created");

            set_only({{"KESTRUNE_DATA_HOME", (tmp / "second").string()}});
            if (shared_app_dirs() != seen[0]) fail_child("record rebuilt");
            if (fs::exists(tmp / "second")) fail_child("second home touched");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SharedAppDirsDeathTest, AbsentWithoutADataHome) {
    EXPECT_EXIT(
        {
            set_only({{"HOME", "relative"}});
            if (shared_app_dirs() != nullptr) fail_child("record present");
            set_only({{"KESTRUNE_DATA_HOME", "/tmp"}});
            if (shared_app_dirs() != nullptr) fail_child("absence not kept");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SharedAppDirsDeathTest, MigrationMessagesGoToTheInstalledSinkAndNothingIsPrinted) {
    test_support::TempDir tmp;
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
    EXPECT_EXIT(
        {
            set_only({{"XDG_DATA_HOME", (tmp / "dangling").string()}});
            std::vector<std::string> received;
            set_migration_message_sink([&received](std::string_view message) { received.emplace_back(message); });
            const AppDirs* dirs = shared_app_dirs();
            if (dirs == nullptr || dirs->migration.kind != Kind::NothingToMigrate) fail_child("unexpected record");
            if (received != dirs->messages || received.size() != 1 ||
                !received[0].starts_with("could not create " + (tmp / "dangling" / "kestrune" / "ssh").string()))
                fail_child("the sink did not get the message");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace kestrune_paths::testing
