// A data folder the desktop may read but not change, in a window drawn
// headless: the hosts show and no error stands in for them, and a save the
// folder refuses says which folder. The test runs again in a process of its
// own, where the folder is made read-only for root as for anyone else.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_window.hpp"
#include "test_support/process.hpp"
#include "test_support/rerun.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"

namespace vorlinth_desktop {
namespace {

constexpr const char* kReadOnlyDataFolder = "VORLINTH_TEST_READ_ONLY_DATA_FOLDER";

// Root writes through any mode: for root the folder is mounted read-only in
// a mount namespace of this process's own (the rerun's, which ends with it).
bool read_only_data_folder_for_this_process(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return true;
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST(ReadOnlyDataFolder, TheHostsShowAndARefusedSaveNamesTheFolder) {
    if (!test_support::in_rerun()) {
        if (::geteuid() == 0 && !test_support::run_process({"unshare", "-m", "true"}).ok())
            GTEST_SKIP() << "no mount namespace";
        test_support::TempDir dir{"vorlinth-desktop-read-only-data"};
        const auto folder = dir / "data";
        std::filesystem::create_directories(folder);
        auto service = vorlinth_vault_service::VaultService::open(folder / "vault.json");
        ASSERT_TRUE(service.create_host_in_default_vault("app-01", "10.0.0.11", 22, "deploy", std::nullopt));
        ASSERT_TRUE(service.create_host_in_default_vault("db-primary", "10.0.0.12", 22, "postgres", std::nullopt));
        std::filesystem::remove(folder / "vault.json.lock");
        if (::geteuid() != 0)
            std::filesystem::permissions(folder,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        test_support::ProcessOptions options;
        options.env[kReadOnlyDataFolder] = folder.string();
        const auto result = test_support::rerun_current_test(options, std::chrono::seconds(120));
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_TRUE(test_support::rerun_passed(result));
        EXPECT_FALSE(std::filesystem::exists(folder / "vault.json.lock")) << "nothing was written";
        return;
    }
    const char* given = std::getenv(kReadOnlyDataFolder);
    ASSERT_NE(given, nullptr);
    const std::filesystem::path folder = given;
    ASSERT_TRUE(read_only_data_folder_for_this_process(folder)) << "the folder is not made read-only";

    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(folder / "vault.json"), 1180);
    w.frame();
    w.frame();
    std::vector<std::string> names;
    for (const auto& host : w.app->vault_view.hosts)
        names.push_back(host.name);
    EXPECT_EQ(names, (std::vector<std::string>{"app-01", "db-primary"}));
    EXPECT_TRUE(w.app->toasts().items().empty()) << "no error stands in for the hosts";

    // A new group's save is refused, naming the folder.
    open_new_group_editor(*w.app);
    w.app->editors.group.form.group_name = "ops";
    EXPECT_FALSE(save_group_editor(*w.app));
    ASSERT_TRUE(w.app->status_message);
    const std::string said = *w.app->status_message;
    EXPECT_TRUE(w.app->status_is_error);
    EXPECT_NE(said.find(folder.string()), std::string::npos) << said;
    w.frame();
    w.frame();
    w.shoot("read-only-data-refused-save");
    EXPECT_EQ(w.toasts_saying(said), 1) << "the window shows it";
    EXPECT_TRUE(w.app->editors.group.open) << "the editor stays, with its text";
}

// A data file its owner made read-only (in a folder the desktop may write):
// a save is refused at once, saying which file and that it is read-only,
// in the window's language, and the file is left as it was.
TEST(ReadOnlyDataFile, ARefusedSaveSaysTheFileIsReadOnly) {
    test_support::TempDir dir{"vorlinth-desktop-read-only-file"};
    const auto file = dir / "vault.json";
    auto service = vorlinth_vault_service::VaultService::open(file);
    ASSERT_TRUE(service.create_host_in_default_vault("app-01", "10.0.0.11", 22, "deploy", std::nullopt));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const std::string before = test_support::read_file(file);

    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(file), 1180);
    w.frame();
    ASSERT_EQ(w.app->vault_view.hosts.size(), 1u);
    open_new_group_editor(*w.app);
    w.app->editors.group.form.group_name = "ops";
    EXPECT_FALSE(save_group_editor(*w.app));
    ASSERT_TRUE(w.app->status_message);
    EXPECT_TRUE(w.app->status_is_error);
    EXPECT_EQ(*w.app->status_message, file.string() +
                                          " 은(는) 읽기 전용 파일이라 저장하지 않았습니다. 바꾼 내용을 저장하려면 "
                                          "파일에 쓰기 권한을 주세요");
    w.frame();
    w.frame();
    w.shoot("read-only-data-file-refused-save");
    EXPECT_EQ(w.toasts_saying(*w.app->status_message), 1) << "the window shows it";
    EXPECT_EQ(test_support::read_file(file), before);
}

}  // namespace
}  // namespace vorlinth_desktop
