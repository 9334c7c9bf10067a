/*
 * Checks loads, saves and locks of a vault whose data file has an unusual path, kind, content or
 * owner, and the error texts that result. Steps that would change the whole process or might block
 * run in a child: a new working folder, a dropped user id, an open that an alarm must end. Such a
 * child reports through its exit code, 0 for success and another number for the step that failed,
 * and the parent then inspects the files left on disk. The owner tests share a fixture that needs
 * root and skips without it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

// Data files that are not what a save expects: a relative name without a
// folder, something other than a regular file at the path, a file of another
// user, and the texts of the errors they end in.
namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using storage_tests::folder_names;
using storage_tests::run_in_child;
using test_support::read_file;
using test_support::TempDir;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(OddDataFiles, ABareRelativeNameLivesInTheCurrentFolderWithItsBackup) {
    TempDir dir;
    // Built outside the child because the parent compares the backup with it at the end.
    const auto first = data_with_hosts(1);
    // In a child: the working folder belongs to the whole process.
    const int status = run_in_child([&] {
        if (::chdir(dir.path().c_str()) != 0) return 10;
        // The parent path of "t.json" is empty, so the code that places the backup and temporary
        // files must take that to mean the current folder.
        const VaultHandle handle(std::filesystem::path("t.json"));
        if (!save_vault(handle, first)) return 11;
        // The second save makes the backup, beside the file.
        if (auto saved = save_vault(handle, data_with_hosts(2)); !saved) {
            std::fprintf(stderr, "%s\n", saved.error().message().c_str());
            return 12;
        }
        auto loaded = load_vault(handle);
        return loaded && loaded->hosts.size() == 2 ? 0 : 13;
    });
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "t.json"));
    // The backup is the first save byte for byte, one host, while t.json already holds two.
    EXPECT_EQ(read_file(dir / "t.json.bak"), *to_pretty_json(first));
}

// What stands at the data path instead of a regular file.
struct Oddity {
    // Shown in the trace on a failure; the name "device" also marks the case that needs root.
    std::string name;
    // Returns nothing, as gtest's ASSERT macros require of a function that uses them.
    std::function<void(const std::filesystem::path&)> make;
    // The words expected in the error, article included.
    std::string kind;
};

void make_socket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed address supplies the final
    // null. The path has to fit in this short field.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket's entry in the folder, and the entry stays after the descriptor
    // is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

TEST(OddDataFiles, SomethingOtherThanARegularFileIsRefusedAtOnceByReadersAndWriters) {
    const Oddity oddities[] = {
        {"named pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a named pipe"},
        {"socket", make_socket, "a socket"},
        {"device", [](const auto& path) { ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
         "a character device"},
    };
    for (const auto& oddity : oddities) {
        SCOPED_TRACE(oddity.name);
        // Creating a device node needs root, so only this case is left out for other users.
        if (oddity.name == "device" && ::geteuid() != 0) continue;
        TempDir dir;
        const auto data = dir / "vault.json";
        oddity.make(data);
        // A reader or writer that blocks in open() is ended by the alarm.
        const int status = run_in_child([&] {
            ::alarm(20);
            const VaultHandle handle(data);
            auto loaded = load_vault(handle);
            if (loaded) return 1;
            const std::string read_text = loaded.error().message();
            // The lock is taken although the data path is unusable: it is a file of its own beside
            // the data file, and it is the one new name in the listing below.
            auto guard = acquire_vault_lock(handle);
            if (!guard) return 2;
            auto saved = save_vault(handle, data_with_hosts(1));
            if (saved) return 3;
            const std::string write_text = saved.error().message();
            // Reader and writer must both name the path and the kind of thing found there, as in
            // "is a socket, not a regular file".
            for (const auto& text : {read_text, write_text}) {
                if (!contains(text, data.string()) || !contains(text, "is " + oddity.kind + ", not a regular file")) {
                    std::fprintf(stderr, "%s\n", text.c_str());
                    return 4;
                }
            }
            return 0;
        });
        EXPECT_EQ(status, 0);
        // Nothing was written beside it but the lock.
        EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"vault.json", "vault.json.lock"}));
    }
}

TEST(OddDataFiles, ANamedPipeAtTheBackupPathDoesNotHoldUpTheFallBack) {
    TempDir dir;
    const auto data = dir / "vault.json";
    test_support::write_file(data, "{ damaged");
    ASSERT_EQ(::mkfifo((dir / "vault.json.bak").c_str(), 0600), 0);
    const int status = run_in_child([&] {
        ::alarm(20);
        auto loaded = load_vault(VaultHandle(data));
        // The damaged data file sends the load to its backup, which is a pipe here. The error must
        // still be about the damaged data, not about the backup that could not be used.
        return !loaded && loaded.error().kind() == StorageError::Kind::InvalidData ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(data), "{ damaged");
}

TEST(OddDataFiles, ErrorsNameTheFileTheyConcern) {
    TempDir dir;
    const auto data = dir / "vault.json";
    std::filesystem::create_directory(data);
    auto loaded = load_vault(VaultHandle(data));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "storage I/O failed: " + data.string() + ": Is a directory (os error 21)");

    const auto damaged = dir / "damaged.json";
    test_support::write_file(damaged, "[");
    loaded = load_vault(VaultHandle(damaged));
    ASSERT_FALSE(loaded);
    // Only the start is compared, up to the file's path; the parser's own words follow it.
    EXPECT_TRUE(loaded.error().message().starts_with("stored data is invalid: " + damaged.string() + ": "))
        << loaded.error().message();

    const auto newer = dir / "newer.json";
    // Writes the vault as schema 26, one above the 25 this build supports.
    storage_tests::write_vault(newer, data_with_hosts(1), 26);
    loaded = load_vault(VaultHandle(newer));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(),
              "unsupported storage schema 26 in " + newer.string() + "; this build supports 25");

    const auto big = dir / "big.json";
    test_support::write_file(big, "");
    // Extends the empty file to 11 bytes, one over the limit of 10.
    ASSERT_EQ(::truncate(big.c_str(), 11), 0);
    auto read = read_file_limited(big, 10, "settings");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message(), "settings file " + big.string() + " is 11 bytes; the safety limit is 10 bytes");

    // A folder where the lock file's folder should be.
    const auto blocked = dir / "file" / "vault.json";
    test_support::write_file(dir / "file", "");
    auto guard = acquire_vault_lock(VaultHandle(blocked));
    ASSERT_FALSE(guard);
    EXPECT_TRUE(contains(guard.error().message(), (dir / "file").string())) << guard.error().message();
}

// A data file of another user, saved by root (or refused to anyone else).
class ForeignOwner : public ::testing::Test {
protected:
    static constexpr uid_t kOwner = 65534;  // nobody
    static constexpr gid_t kGroup = 65534;
    // Neither root nor the owner, so a process with this id may not give a file to kOwner.
    static constexpr uid_t kStranger = 65533;

    // A skip here also keeps the test's body from running, so the bodies can rely on being root
    // and on a one-host vault owned by kOwner.
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
        // Open to everyone, so that the stranger's save is refused over the file's owner and not
        // for want of write access to the folder.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        ASSERT_TRUE(save_vault(VaultHandle(data), data_with_hosts(1)));
        ASSERT_EQ(::chown(data.c_str(), kOwner, kGroup), 0);
        // Wider than the 0600 a save gives, so the tests can see the mode being narrowed; it also
        // lets the stranger read the file.
        ASSERT_EQ(::chmod(data.c_str(), 0644), 0);
    }

    // The word struct is needed in the return type because the function stat hides the type of the
    // same name.
    static struct stat stat_of(const std::filesystem::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st;
    }

    TempDir dir;
    // Must stay below dir: members are initialised in the order of their declaration, and this
    // path is built from dir.
    std::filesystem::path data = dir / "vault.json";
};

TEST_F(ForeignOwner, RootKeepsTheOwnerAndGroupAndTheBackupIsPrivateToo) {
    const VaultHandle handle(data);
    ASSERT_TRUE(save_vault(handle, data_with_hosts(2)));
    const auto saved = stat_of(data);
    EXPECT_EQ(saved.st_uid, kOwner);
    EXPECT_EQ(saved.st_gid, kGroup);
    // The mask 07777 takes in the set-user-id, set-group-id and sticky bits too, so none of them
    // may be set.
    EXPECT_EQ(saved.st_mode & 07777, 0600u);
    // The previous file became the backup: its owner's still, but 0600 now.
    const auto backup = stat_of(dir / "vault.json.bak");
    EXPECT_EQ(backup.st_uid, kOwner);
    EXPECT_EQ(backup.st_mode & 07777, 0600u);

    ASSERT_TRUE(save_vault_and_refresh_backup(handle, data_with_hosts(3)));
    for (const auto& path : {data, dir / "vault.json.bak"}) {
        const auto st = stat_of(path);
        EXPECT_EQ(st.st_uid, kOwner) << path;
        EXPECT_EQ(st.st_gid, kGroup) << path;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
    }
}

TEST_F(ForeignOwner, AnotherUserWhoCannotKeepTheOwnerIsRefusedAndChangesNothing) {
    const std::string before = read_file(data);
    // Equal bytes alone could hide a rewrite; a file replaced by a rename would have another
    // inode.
    const auto inode = stat_of(data).st_ino;
    const int status = run_in_child([&] {
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group this way. The change cannot be taken back, hence the child.
        if (::setgid(kStranger) != 0 || ::setuid(kStranger) != 0) return 10;
        auto saved = save_vault(VaultHandle(data), data_with_hosts(5));
        if (saved) return 1;
        const std::string text = saved.error().message();
        // The text must give the path and the owner's number, which is kOwner.
        if (!contains(text, data.string()) || !contains(text, "owned by user 65534")) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return 2;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(data), before);
    EXPECT_EQ(stat_of(data).st_ino, inode);
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.bak"));
}

TEST(BackupMode, TheBackupIsPrivateWhateverTheDataFileWasGiven) {
    TempDir dir;
    const auto data = dir / "vault.json";
    const VaultHandle handle(data);
    ASSERT_TRUE(save_vault(handle, data_with_hosts(1)));
    ASSERT_EQ(::chmod(data.c_str(), 0644), 0);  // the user opened it up
    // This save turns the opened-up file into the backup and writes a new data file. Neither may
    // keep the 0644, so both are checked for 0600. No foreign owner is involved, so the test runs
    // without root.
    ASSERT_TRUE(save_vault(handle, data_with_hosts(2)));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "vault.json.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace vorlinth_storage
