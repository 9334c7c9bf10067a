#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using namespace std::chrono_literals;
using storage_tests::folder_names;
using test_support::TempDir;

std::vector<std::string> temp_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& name : folder_names(folder)) {
        if (name.starts_with(".tmp")) names.push_back(name);
    }
    return names;
}

// Kills a process saving in a loop the moment a temporary file of its shows,
// until one is left behind.
void leave_temp_files_of_killed_saves(const std::filesystem::path& path, const vorlinth_domain::AppData& data) {
    const auto folder = path.parent_path();
    for (int kill = 0; kill < 50 && temp_names(folder).empty(); ++kill) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            const VaultHandle handle(path);
            for (int save = 0; save < 1000; ++save) {
                if (!save_vault(handle, data)) ::_exit(2);
            }
            ::_exit(0);
        }
        for (int look = 0; look < 1000000 && temp_names(folder).empty(); ++look) {
        }
        ::kill(saver, SIGKILL);
        int status = 0;
        ::waitpid(saver, &status, 0);
    }
}

// Sets the time of last change an hour back (of a link itself, not its target).
void make_old(const std::filesystem::path& path) {
    const timespec hour_ago{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hour_ago, hour_ago};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Temporary files of killed saves go when the store next opens the data file
// and nobody holds its lock, however young; files that are not ours, or
// still in use, stay.
TEST(StaleTempFiles, TheStoreRemovesWhatKilledSavesLeftAndNothingElse) {
    TempDir dir;
    const auto path = dir / "vault.json";
    const auto data = storage_tests::data_with_session_logs(3);
    ASSERT_TRUE(save_vault(VaultHandle(path), data).has_value());
    leave_temp_files_of_killed_saves(path, data);
    const auto killed = temp_names(dir.path());
    ASSERT_FALSE(killed.empty()) << "no save was killed mid-write";
    for (const auto& name : killed)
        make_old(dir / name);

    // Look like ours but are not, or are still in use, or are a second name
    // too new to tell (a save links the previous file to such a name for a
    // moment, unlocked, before renaming it to the backup's).
    const std::vector<std::string> kept = {".tmpABCDE",  ".tmpABCDEFG", ".tmpAB-DEF", "x.tmpABCDEF",
                                           ".tmpDir123", ".tmpLink12",  ".tmpInUse1", ".tmpTwoNms"};
    for (const auto& name : {".tmpABCDE", ".tmpABCDEFG", ".tmpAB-DEF", "x.tmpABCDEF", ".tmpInUse1"})
        test_support::write_file(dir / name, "x");
    std::filesystem::create_directory(dir / ".tmpDir123");
    std::filesystem::create_symlink(dir / "x.tmpABCDEF", dir / ".tmpLink12");
    for (const auto& name : kept) {
        if (name != ".tmpTwoNms") make_old(dir / name);
    }
    test_support::write_file(dir / "previous", "x");
    std::filesystem::create_hard_link(dir / "previous", dir / ".tmpTwoNms");
    // A killed save's file of a moment ago, held by no one: as abandoned as
    // an old one. So is a second name of the data file (a save killed
    // between linking it and renaming the link to the backup's name): no
    // save of it runs while its lock is free.
    const std::vector<std::string> young = {".tmpNew123", ".tmpDataLn"};
    test_support::write_file(dir / young[0], "x");
    std::filesystem::create_hard_link(path, dir / young[1]);
    // A save in progress holds its temporary file locked.
    std::unique_ptr<FILE, int (*)(FILE*)> in_use(std::fopen((dir / ".tmpInUse1").c_str(), "re"), std::fclose);
    ASSERT_TRUE(in_use);
    ASSERT_EQ(::flock(::fileno(in_use.get()), LOCK_EX), 0);

    const VaultHandle handle(path);
    {
        // While another program holds the data file's lock, a save of its may
        // be running: nothing is removed.
        std::promise<void> release;
        std::promise<void> held;
        auto holder = std::async(std::launch::async, [&] {
            auto guard = lock_vault_file(path, 0ms);
            held.set_value();
            release.get_future().wait();
            return guard.has_value();
        });
        held.get_future().wait();
        EXPECT_TRUE(load_vault(handle).has_value());
        EXPECT_EQ(temp_names(dir.path()).size(), killed.size() + kept.size() - 1 + young.size());
        release.set_value();
        ASSERT_TRUE(holder.get());
    }

    auto loaded = load_vault(handle);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(loaded->session_logs.size(), data.session_logs.size());
    for (const auto& name : killed)
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : young)
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
}

}  // namespace
}  // namespace vorlinth_storage
