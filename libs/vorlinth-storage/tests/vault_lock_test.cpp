#include "vorlinth_storage/vault_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "child_process_helpers.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_storage {
namespace {

using namespace std::chrono_literals;
using test_support::TempDir;

constexpr const char* kLockedText = "the vault is being changed by another program; try again";

// Tries the lock from a fresh thread, which holds no guard of its own.
std::string try_from_other_thread(const std::filesystem::path& data, std::chrono::milliseconds timeout) {
    return std::async(std::launch::async,
                      [&] {
                          auto guard = lock_vault_file(data, timeout);
                          return guard ? std::string("taken") : guard.error().message();
                      })
        .get();
}

TEST(VaultLock, ExcludesOtherThreadsAndNestsOnTheHoldingThread) {
    TempDir dir;
    const auto data = dir / "vault.json";
    std::optional<VaultLockGuard> outer(*lock_vault_file(data, 0ms));
    EXPECT_TRUE(std::filesystem::exists(dir / "vault.json.lock"));

    // A nested take on the same thread succeeds at once even with no time-out.
    auto inner = lock_vault_file(data, 0ms);
    ASSERT_TRUE(inner.has_value()) << inner.error().message();
    EXPECT_EQ(try_from_other_thread(data, 60ms), kLockedText);

    { VaultLockGuard released = std::move(*inner); }
    EXPECT_EQ(try_from_other_thread(data, 60ms), kLockedText) << "the outer guard still holds the lock";

    outer.reset();
    // The two timed-out takes above leave their kernel waits behind, and one of
    // them may hold the lock for an instant after the release: a waiter gets it.
    EXPECT_EQ(try_from_other_thread(data, 5s), "taken");
    EXPECT_TRUE(std::filesystem::exists(dir / "vault.json.lock")) << "the lock file is never deleted";
}

TEST(VaultLock, NestingIsCountedPerFile) {
    TempDir dir;
    auto first = lock_vault_file(dir / "one.json", 0ms);
    ASSERT_TRUE(first.has_value());
    // Holding one file's lock must not make a take of another file a no-op.
    auto second = lock_vault_file(dir / "two.json", 0ms);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(try_from_other_thread(dir / "two.json", 30ms), kLockedText);
}

TEST(VaultLock, EverySpellingOfADataFileTakesItsOneLockBeforeAndAfterTheLockFileIsMade) {
    TempDir dir;
    struct Form {
        std::filesystem::path given;  // as typed, from `dir` as working folder
        std::filesystem::path absolute;
    };
    const std::vector<Form> forms = {
        {"bare.json", dir / "bare.json"},
        {"./dot.json", dir / "dot.json"},
        {"new/sub.json", dir / "new" / "sub.json"},  // its folder is made by the first take
        {dir / "absolute.json", dir / "absolute.json"},
    };
    for (const auto& form : forms) {
        for (const char* round : {"first take, no lock file yet", "the lock file exists"}) {
            SCOPED_TRACE(form.given.string() + ": " + round);
            // In a child: the working folder belongs to the whole process.
            const int status = storage_tests::run_in_child([&] {
                if (::chdir(dir.path().c_str()) != 0) return 10;
                auto outer = lock_vault_file(form.given, 0ms);
                if (!outer) return 11;
                // A save under a held lock takes it again, by any spelling.
                if (!lock_vault_file(form.given, 0ms)) return 12;
                if (!lock_vault_file(form.absolute, 0ms)) return 13;
                return try_from_other_thread(form.absolute, 0ms) == kLockedText ? 0 : 14;
            });
            EXPECT_EQ(status, 0);
        }

        // Held by another program, the lock refuses every spelling. (Taken
        // here with flock itself: a guard of this process would be inherited
        // by the forked child.)
        const std::string lock_file = form.absolute.string() + ".lock";
        vorlinth_domain::UniqueFd held(::open(lock_file.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
        const int refused = storage_tests::run_in_child([&] {
            if (::chdir(dir.path().c_str()) != 0) return 10;
            auto guard = lock_vault_file(form.given, 0ms);
            return !guard && guard.error().message() == kLockedText ? 0 : 11;
        });
        EXPECT_EQ(refused, 0) << form.given;
    }
}

TEST(VaultLock, AWaiterGetsTheLockSoonAfterAnotherProcessFreesIt) {
    TempDir dir;
    const auto data = dir / "vault.json";
    const auto ready = storage_tests::open_pipe();
    const auto release = storage_tests::open_pipe();
    ASSERT_TRUE(ready.read_end.valid());
    ASSERT_TRUE(release.read_end.valid());
    pid_t pid = ::fork();
    if (pid == 0) {
        auto guard = lock_vault_file(data, 0ms);
        char byte = guard ? 'y' : 'n';
        (void)!::write(ready.write_end.get(), &byte, 1);
        (void)!::read(release.read_end.get(), &byte, 1);
        ::_exit(0);  // the kernel frees the lock with the process
    }
    char byte = 0;
    ASSERT_EQ(::read(ready.read_end.get(), &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    auto short_wait = lock_vault_file(data, 100ms);
    ASSERT_FALSE(short_wait.has_value());
    EXPECT_EQ(short_wait.error().message(), kLockedText);

    // The other process ends while this one waits.
    ASSERT_EQ(::write(release.write_end.get(), "x", 1), 1);
    auto long_wait = lock_vault_file(data, 30000ms);
    EXPECT_TRUE(long_wait.has_value());
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(VaultLock, ProgramsStartedWhileTheLockIsHeldDoNotKeepIt) {
    TempDir dir;
    const auto data = dir / "vault.json";
    auto sleep_program = test_support::find_program("sleep");
    ASSERT_TRUE(sleep_program.has_value());
    std::optional<VaultLockGuard> guard(*lock_vault_file(data, 0ms));
    test_support::ChildProcess child({sleep_program->string(), "5"});
    guard.reset();
    EXPECT_EQ(try_from_other_thread(data, 200ms), "taken");
}

TEST(VaultLock, AnUnopenableLockFileIsAnIoError) {
    TempDir dir;
    std::filesystem::create_directories(dir / "vault.json.lock" / "x");
    auto guard = lock_vault_file(dir / "vault.json", 0ms);
    ASSERT_FALSE(guard.has_value());
    EXPECT_TRUE(guard.error().message().starts_with("storage I/O failed: ")) << guard.error().message();
}

// A folder that takes no new file (not the user's, or on a read-only disk)
// refuses the lock file: the error names the folder, which is what the user
// must look at. Root's test makes the lock as nobody.
TEST(VaultLock, AFolderThatRefusesTheLockFileIsNamed) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    std::filesystem::create_directories(dir / "data");
    std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
    const auto expected = "storage I/O failed: " + (dir / "data").string() + ": ";
    const int status = storage_tests::run_in_child([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        auto guard = lock_vault_file(dir / "data" / "vault.json", 0ms);
        if (guard) return 1;
        const std::string text = guard.error().message();
        if (!text.starts_with(expected) || text.find("vault.json.lock") != std::string::npos) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return 2;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vorlinth_storage
