/*
 * Checks loading, saving and restoring of a vault data file against real files in a temporary
 * folder. Most cases follow one path: put chosen bytes at the data and backup paths, call load or
 * save through a handle, then compare the result, the error text, the bytes on disk and the folder
 * listing. A restore leaves a notice in a slot that the handle's copies share, and taking it
 * empties the slot. Cases that need a lock contest use a second thread, since the lock nests on
 * the thread that holds it; cases that change the environment or get killed use a child process.
 */
#include "vorlinth_storage/vault_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_storage {
namespace {

using namespace std::chrono_literals;
using storage_tests::data_with_hosts;
using storage_tests::folder_names;
using storage_tests::vault_bytes;
using storage_tests::write_vault;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using vorlinth_domain::AppData;

// A data folder with "vault.json" and a handle on it.
struct VaultFolder {
    // Must stay the first member: the two paths are built from it and the handle from `data`, in
    // declaration order. Destruction runs the other way, so the folder outlives the handle.
    TempDir dir;
    std::filesystem::path data = dir / "vault.json";
    std::filesystem::path backup = dir / "vault.json.bak";
    VaultHandle handle{data};
};

// The exact text a save is expected to write. The result is dereferenced unchecked, so pass only
// data sets that can be written as JSON.
std::string pretty(const AppData& data) {
    return *to_pretty_json(data);
}

// Puts a good backup beside the damaged data file and loads: the backup's
// data comes back. Gives where the damaged file was kept (empty on failure).
std::filesystem::path restore_from_a_good_backup(VaultFolder& f) {
    const AppData good = data_with_hosts(1);
    write_vault(f.backup, good);
    auto restored = load_vault(f.handle);
    // A failed load compares unequal to `good`, so no separate check is needed. The message is
    // chosen by a test because a mismatch can also come from a load that succeeded, and then there
    // is no error to read.
    EXPECT_EQ(restored, good) << (restored ? std::string() : restored.error().message());
    const auto notice = take_recovery(f.handle);
    EXPECT_TRUE(notice.has_value());
    return notice ? notice->corrupt_path : std::filesystem::path();
}

TEST(VaultStore, WithoutADataFileLoadGivesTheEmptyDataSetAndCreatesNothing) {
    VaultFolder f;
    auto loaded = load_vault(f.handle);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(*loaded, AppData{});
    EXPECT_EQ(loaded->schema_version, 25u);
    EXPECT_FALSE(loaded->session_log_settings.enabled);
    EXPECT_EQ(loaded->session_log_settings.retention_days, 30);
    EXPECT_EQ(loaded->session_log_settings.max_entries, 100);
    // A load that finds neither data file nor backup must stay a pure read: the defaults exist in
    // memory only, until the first save.
    EXPECT_TRUE(folder_names(f.dir.path()).empty());
}

TEST(VaultStore, TheFirstSaveMakesNoBackupAndEachLaterSaveKeepsThePreviousContent) {
    VaultFolder f;
    const AppData first = data_with_hosts(1);
    ASSERT_TRUE(save_vault(f.handle, first).has_value());
    EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json"}));
    EXPECT_EQ(read_file(f.data), pretty(first));
    EXPECT_EQ(read_file(f.data).back(), '}') << "no newline after the closing brace";

    const AppData second = data_with_hosts(2);
    ASSERT_TRUE(save_vault(f.handle, second).has_value());
    EXPECT_EQ(read_file(f.backup), pretty(first));
    // Reads the data file, not the backup: after two saves the file holds the second set and the
    // backup the first.
    EXPECT_EQ(*load_vault(f.handle), second);
    // The backup is a file of its own: writing into the data file (as an
    // editor may) leaves it as it was.
    std::ofstream(f.data, std::ios::in | std::ios::out | std::ios::binary) << "{}";
    // Opening with both `in` and `out` does not truncate, so the two bytes land inside the
    // existing file. A backup that was a hard link to the data file would show them too.
    EXPECT_EQ(read_file(f.backup), pretty(first));

    // The data file now starts with "{}" followed by the rest of the second set, and the save must
    // still go through. Unlike a plain save, this one leaves the new content in the backup, not
    // the previous bytes.
    ASSERT_TRUE(save_vault_and_refresh_backup(f.handle, first).has_value());
    EXPECT_EQ(read_file(f.backup), read_file(f.data));
    EXPECT_FALSE(take_recovery(f.handle).has_value());
}

TEST(VaultStore, ANewerSchemaIsRefusedAndNothingIsTouched) {
    // 25 is the supported version: 26 is one too new, and 0 is refused with the same error.
    for (std::uint32_t version : {0u, 26u}) {
        SCOPED_TRACE(version);
        VaultFolder f;
        write_vault(f.data, data_with_hosts(1), version);
        // A usable backup is present on purpose. An unsupported version is not damage, so the load
        // must report it and not put the backup's older data in its place.
        write_vault(f.backup, data_with_hosts(2));
        const auto before = read_file(f.data);
        auto loaded = load_vault(f.handle);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error().message(), "unsupported storage schema " + std::to_string(version) + " in " +
                                                f.data.string() + "; this build supports 25");
        EXPECT_EQ(read_file(f.data), before);
        EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json", "vault.json.bak"}));
    }
}

TEST(VaultStore, ATruncatedFileIsReplacedFromTheBackupAndKeptAside) {
    VaultFolder f;
    const AppData good = data_with_hosts(3);
    // The clock is read on both sides of the write, so the backup time in the notice can be
    // checked against a range.
    const auto backup_written = std::chrono::system_clock::now();
    write_vault(f.backup, good);
    const auto backup_done = std::chrono::system_clock::now();
    const std::string backup_before = read_file(f.backup);
    // Cutting the text leaves its braces open, so it cannot be parsed. The four hosts, against
    // three in the backup, also tell the two sources apart.
    const std::string damaged = vault_bytes(data_with_hosts(4)).substr(0, 200);
    write_file(f.data, damaged);

    auto loaded = load_vault(f.handle);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(*loaded, good);
    EXPECT_EQ(read_file(f.data), pretty(good));
    // The restore copies from the backup and does not move it, so the backup is still there should
    // the data file be damaged again.
    EXPECT_EQ(read_file(f.backup), backup_before);

    const auto notice = take_recovery(VaultHandle(f.handle));  // copies share the slot
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->data_path, f.data);
    EXPECT_EQ(notice->backup_path, f.backup);
    EXPECT_TRUE(notice->corrupt_path.filename().string().starts_with("vault.json.corrupt-"));
    EXPECT_EQ(read_file(notice->corrupt_path), damaged);
    // What came back and from when: the backup's three hosts, as of its
    // last write.
    EXPECT_EQ(notice->restored.hosts, 3u);
    ASSERT_TRUE(notice->backup_saved.has_value());
    // File times come from a coarse clock.
    EXPECT_GE(*notice->backup_saved, backup_written - std::chrono::seconds(2));
    EXPECT_LE(*notice->backup_saved, backup_done + std::chrono::seconds(2));
    EXPECT_FALSE(take_recovery(f.handle).has_value()) << "the notice is handed out once";
}

TEST(VaultStore, WithoutAUsableBackupADamagedFileFailsAndNothingIsTouched) {
    struct Case {
        const char* name;
        const char* backup;  // nullptr: no backup
    };
    for (const Case& c :
         {Case{"no backup", nullptr}, Case{"damaged backup", "{\"schema_version\": "}, Case{"newer backup", nullptr}}) {
        SCOPED_TRACE(c.name);
        VaultFolder f;
        write_file(f.data, "{\"schema_version\": 25, \"vaults\": [");
        if (c.backup != nullptr) write_file(f.backup, c.backup);
        // The null text of this case only means that its bytes are made here: a sound file but for
        // version 26, one above the supported 25.
        if (std::string_view(c.name) == "newer backup") write_vault(f.backup, data_with_hosts(1), 26);
        const auto before = folder_names(f.dir.path());
        auto loaded = load_vault(f.handle);
        ASSERT_FALSE(loaded.has_value());
        // The error is the data file's own, also where the backup is what failed: a backup of
        // version 26 does not turn it into a schema error.
        EXPECT_TRUE(loaded.error().message().starts_with("stored data is invalid: ")) << loaded.error().message();
        EXPECT_EQ(loaded.error().kind(), StorageError::Kind::InvalidData);
        EXPECT_EQ(folder_names(f.dir.path()), before);
        EXPECT_EQ(read_file(f.data), "{\"schema_version\": 25, \"vaults\": [");
        EXPECT_FALSE(take_recovery(f.handle).has_value());
    }
}

// A missing file alone means a new, empty data set. A backup beside it shows that data existed, so
// starting empty would hide the user's hosts.
TEST(VaultStore, AMissingDataFileWithABackupIsRestoredNotStartedAfresh) {
    VaultFolder f;
    const AppData good = data_with_hosts(2);
    write_vault(f.backup, good);
    auto loaded = load_vault(f.handle);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(*loaded, good);
    EXPECT_EQ(read_file(f.data), pretty(good));
    const auto notice = take_recovery(f.handle);
    ASSERT_TRUE(notice.has_value());
    // No damaged file existed, so nothing was kept aside; code that uses the notice must expect an
    // empty path.
    EXPECT_TRUE(notice->corrupt_path.empty());
}

// A failed read says nothing about the content, which may be intact. Restoring here could replace
// good data with an older copy, so only bad content leads to the backup.
TEST(VaultStore, AnIoErrorIsReturnedAndTheBackupIsNotUsed) {
    VaultFolder f;
    std::filesystem::create_directory(f.data);  // reading it fails with EISDIR
    write_vault(f.backup, data_with_hosts(1));
    auto loaded = load_vault(f.handle);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().message(), "storage I/O failed: " + f.data.string() + ": Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_directory(f.data));
    EXPECT_FALSE(take_recovery(f.handle).has_value());
}

TEST(VaultStore, AFileOverTheSizeCapIsRefusedWithoutBeingRead) {
    VaultFolder f;
    write_file(f.data, "");
    ASSERT_EQ(::truncate(f.data.c_str(), kVaultSizeLimit + 1), 0);  // sparse: costs no disk space
    // Written out in digits, so that a change of the limit fails here: 1073741824 is 1 GiB, and
    // the file is one byte longer.
    const std::string kTooLarge =
        "vault file " + f.data.string() + " is 1073741825 bytes; the safety limit is 1073741824 bytes";

    auto loaded = load_vault(f.handle);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().message(), kTooLarge);

    // The new data set is tiny; it is the oversized file already at the path that makes the save
    // refuse.
    auto saved = save_vault(f.handle, data_with_hosts(1));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().message(), kTooLarge);
    EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json"}));

    // With a good backup the oversized file is a content failure like any other.
    const auto kept = restore_from_a_good_backup(f);
    ASSERT_FALSE(kept.empty());
    // Compares the size only, which avoids reading 1 GiB back. It also shows that the file was
    // kept whole.
    EXPECT_EQ(std::filesystem::file_size(kept), kVaultSizeLimit + 1);
}

TEST(VaultStore, SaveRefusesWhatTheNextLoadWouldReject) {
    // `damage` is a plain function pointer, so the lambdas in the table cannot capture. A null
    // `error` means that the refusal is checked but not its wording.
    struct Case {
        const char* name;
        void (*damage)(AppData&);
        const char* error;
    };
    const Case cases[] = {
        {"host in its own jump chain", [](AppData& d) { d.hosts[0].jump_host_ids = {d.hosts[0].id}; },
         "stored domain data is invalid: stored Jump Host Chain is invalid, duplicated, or crosses a Vault boundary"},
        {"bad tmux name",
         [](AppData& d) { d.hosts[0].ssh_session_mode.value = vorlinth_domain::SshSessionMode::Tmux{"a b"}; },
         "stored domain data is invalid: tmux session name must contain 1 to 64 ASCII letters, digits, underscores "
         "or hyphens"},
        {"group proxy mode without proxy",
         [](AppData& d) {
             // The mode asks for a proxy and none is set, so the group contradicts itself.
             auto group = storage_tests::make_group(d.vaults[0].id, "g");
             group.proxy_mode = vorlinth_domain::GroupProxyMode::Proxy;
             d.groups.push_back(group);
         },
         "stored domain data is invalid: stored Group proxy mode and proxy metadata are inconsistent"},
        {"newer schema", [](AppData& d) { d.schema_version = 26; },
         "unsupported storage schema 26; this build supports 25"},
        {"text that is not UTF-8", [](AppData& d) { d.hosts[0].name = "bad\xff"; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VaultFolder f;
        ASSERT_TRUE(save_vault(f.handle, data_with_hosts(2)).has_value());
        const std::string before = read_file(f.data);
        // Each call makes new random ids, so this set differs from the saved one even before the
        // damage. A write that slipped through would change the bytes compared below.
        AppData data = data_with_hosts(2);
        c.damage(data);
        auto saved = save_vault(f.handle, data);
        ASSERT_FALSE(saved.has_value());
        if (c.error != nullptr) {
            EXPECT_EQ(saved.error().message(), c.error);
        }
        EXPECT_EQ(read_file(f.data), before);
        // A second save that goes through would add "vault.json.bak". Its absence shows that the
        // data is checked before the backup step.
        EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json"}));
    }
}

// A host removed by its id would take every host of that id with it: a
// file with two hosts under one id fails the load's checks like any other
// invalid file. Without a usable backup it stays as it is; with one, the
// backup's data comes back and the file is kept aside. No save writes one.
TEST(VaultStore, TwoHostsUnderOneIdAreRefusedAndTheBackupTakesTheirPlace) {
    VaultFolder f;
    AppData twice = data_with_hosts(2);
    twice.hosts[1].id = twice.hosts[0].id;
    // Writes the file directly, since a save would refuse this data set.
    write_vault(f.data, twice);
    const std::string bytes = read_file(f.data);
    const std::string error = "more than one host has the id " + twice.hosts[0].id.hyphenated();

    auto refused = load_vault(f.handle);
    ASSERT_FALSE(refused.has_value());
    // The file parses, so this is not InvalidData: its content breaks a rule between records.
    EXPECT_EQ(refused.error().kind(), StorageError::Kind::InvalidDomain);
    EXPECT_EQ(refused.error().message(), "stored domain data is invalid: " + f.data.string() + ": " + error);
    EXPECT_EQ(read_file(f.data), bytes);
    EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json"}));

    auto saved = save_vault(f.handle, twice);
    ASSERT_FALSE(saved.has_value());
    // The same rule as in the load, but without the path: here the data in memory is at fault, not
    // a file.
    EXPECT_EQ(saved.error().message(), "stored domain data is invalid: " + error);
    EXPECT_EQ(read_file(f.data), bytes);

    // The invalid file is still at the data path. Adding a backup is all it takes for the same
    // handle to load.
    const auto kept = restore_from_a_good_backup(f);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(read_file(kept), bytes);
}

TEST(VaultStore, LoadWritesOnlyUnderTheLockAndBuildsOnTheLatestFile) {
    VaultFolder f;
    // Version 24 is one behind, so the load has to upgrade the data and save it, which needs the
    // lock.
    write_vault(f.data, data_with_hosts(1), 24);  // needs a write-back
    auto guard = lock_vault_file(f.data, 0ms);
    ASSERT_TRUE(guard.has_value());

    // Runs on another thread because the lock nests on its holder: on this thread the load would
    // pass straight through.
    auto loading = std::async(std::launch::async, [&] { return load_vault(f.handle); });
    EXPECT_EQ(loading.wait_for(150ms), std::future_status::timeout) << "the write-back waits for the lock";
    // Meanwhile the lock holder saves newer data; the load must not undo it.
    const AppData newer = data_with_hosts(5);
    // This thread already holds the lock, so the save nests and goes ahead while the load waits.
    ASSERT_TRUE(save_vault(f.handle, newer).has_value());
    { VaultLockGuard released = std::move(*guard); }

    auto loaded = loading.get();
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    // Five hosts, not the one that was there when the load began: after it gets the lock it must
    // work from the file as it is then, or its write-back would undo the newer save.
    EXPECT_EQ(*loaded, newer);
    EXPECT_EQ(read_file(f.data), pretty(newer));
}

TEST(VaultStore, ATidyFileLoadsWithoutTheLockAndIsNotRewritten) {
    VaultFolder f;
    // Current version and standard layout, so there is nothing to upgrade or write back.
    write_vault(f.data, data_with_hosts(2));
    struct stat before {};
    ASSERT_EQ(::stat(f.data.c_str(), &before), 0);
    auto guard = lock_vault_file(f.data, 0ms);
    auto loaded = std::async(std::launch::async, [&] { return load_vault(f.handle); });
    ASSERT_EQ(loaded.wait_for(20s), std::future_status::ready);  // it would wait for ever for the lock
    EXPECT_TRUE(loaded.get().has_value());
    struct stat after {};
    ASSERT_EQ(::stat(f.data.c_str(), &after), 0);
    // A replaced file would have another inode, and a write in place would move the modification
    // time; both are compared to rule out either kind of rewrite.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(folder_names(f.dir.path()), (std::vector<std::string>{"vault.json", "vault.json.lock"}));
}

TEST(VaultStore, AFailedWriteLeavesTheDataFileByteIdentical) {
    VaultFolder f;
    ASSERT_TRUE(save_vault(f.handle, data_with_hosts(1)).has_value());
    const std::string before = read_file(f.data);
    // The limit is 100 bytes above the one-host file: a copy of the old content fits, while fifty
    // hosts run over it. The callback gives 0 when the save fails, as it should here.
    const int code = storage_tests::run_with_file_size_limit(
        static_cast<rlim_t>(before.size() + 100), [&] { return save_vault(f.handle, data_with_hosts(50)) ? 1 : 0; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(f.data), before);
    EXPECT_FALSE(storage_tests::any_temp_file(f.dir.path()));
}

}  // namespace
}  // namespace vorlinth_storage

namespace vorlinth_storage {
namespace {

TEST(VaultStoreDefaultPath, TheDefaultHandleNamesVaultJsonInTheDataFolder) {
    // The data folder is resolved once per process, so each case runs in a
    // child of its own.
    TempDir home;
    // Exit code 1 means no handle and 2 a wrong path. The changed variable ends with the child and
    // does not reach other tests.
    const int explicit_home = storage_tests::run_in_child([&] {
        ::setenv("KESTRUNE_DATA_HOME", home.path().c_str(), 1);
        auto handle = vault_file_path();
        if (!handle) return 1;
        return handle->path() == home / "kestrune" / "ssh" / "vault.json" ? 0 : 2;
    });
    EXPECT_EQ(explicit_home, 0);

    // With all four variables gone there is no place for the data, and that must be an error, not
    // a path relative to the working folder.
    const int no_home = storage_tests::run_in_child([&] {
        for (const char* name : {"KESTRUNE_DATA_HOME", "LOCALAPPDATA", "XDG_DATA_HOME", "HOME"})
            ::unsetenv(name);
        auto handle = vault_file_path();
        if (handle) return 1;
        return handle.error() == StorageError::data_directory_unavailable() ? 0 : 2;
    });
    EXPECT_EQ(no_home, 0);
}

// A child that keeps restoring a damaged data file from its backup is killed
// at random moments: the data path never stands empty or half-written, so a
// later load always yields the backup's hosts, never an empty inventory.
TEST(VaultStoreRecovery, KillingARestoreNeverLeavesAnEmptyInventory) {
    TempDir dir;
    const auto path = dir / "vault.json";
    const AppData good = storage_tests::data_with_hosts(40);
    storage_tests::write_vault(dir / "vault.json.bak", good);
    const std::string damaged = "{\"schema_version\": 25, \"vaults\": [";
    // A fixed seed gives the same delays in each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(1216);
    std::uniform_int_distribution<int> delay_ms(0, 40);
    for (int kill = 0; kill < 10; ++kill) {
        // Damaged before the fork, so that a child killed after 0 ms, before its first step, still
        // leaves a file that needs restoring.
        write_file(path, damaged);
        pid_t child = ::fork();
        if (child == 0) {
            // Has no way out but the kill, so the child never returns into the test framework it
            // was forked from.
            for (;;) {
                // Damages the file again after each restore; without this, later rounds would only
                // load a good file and the kill would rarely hit a restore.
                test_support::write_file(path, damaged);
                (void)load_vault(VaultHandle(path));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        ::kill(child, SIGKILL);
        // Waits until the child is gone, so that it can neither write nor hold the lock during the
        // load below.
        int status = 0;
        ::waitpid(child, &status, 0);

        auto loaded = load_vault(VaultHandle(path));
        ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
        // The kill may have left the file damaged or already restored. Both must give the same
        // forty hosts, so the test need not know which it was.
        EXPECT_EQ(*loaded, good) << "after kill " << kill;
    }
}

}  // namespace
}  // namespace vorlinth_storage
