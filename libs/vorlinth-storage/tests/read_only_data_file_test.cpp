// A data file its owner made read-only stays as it is: a save is refused,
// naming the file, whoever saves (root too), on the calling thread and in
// the background; a load that would rewrite it reads it without a write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/schema_migration.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace storage_tests {
namespace {

namespace fs = std::filesystem;
using vorlinth_storage::StorageError;
using vorlinth_storage::VaultHandle;

// What a refused save must leave: the file's bytes, inode and mode, and the
// backup, with no temporary file beside them.
struct Untouched {
    fs::path file;
    std::string bytes;
    std::string backup;
    struct stat before {};

    explicit Untouched(fs::path path) : file(std::move(path)) {
        bytes = test_support::read_file(file);
        backup = test_support::read_file(vorlinth_storage::backup_path(file));
        EXPECT_EQ(::stat(file.c_str(), &before), 0);
    }

    void check() const {
        EXPECT_EQ(test_support::read_file(file), bytes);
        EXPECT_EQ(test_support::read_file(vorlinth_storage::backup_path(file)), backup);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0444u);
        EXPECT_FALSE(any_temp_file(file.parent_path()));
    }
};

void expect_read_only(const vorlinth_storage::StorageResult<void>& saved, const fs::path& file) {
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), StorageError::read_only(file));
    EXPECT_EQ(saved.error().message(), "not saved, since the data file is read-only: " + file.string() +
                                           "; nothing was written (make it writable to save changes)");
}

TEST(ReadOnlyDataFile, ASaveIsRefusedNamingTheFileAndNothingIsWritten) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    VaultHandle handle(file);
    ASSERT_TRUE(vorlinth_storage::save_vault(handle, data_with_hosts(1)));
    ASSERT_TRUE(vorlinth_storage::save_vault(handle, data_with_hosts(2)));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const Untouched kept(file);

    expect_read_only(vorlinth_storage::save_vault(handle, data_with_hosts(3)), file);
    kept.check();
    expect_read_only(vorlinth_storage::save_vault_and_refresh_backup(handle, data_with_hosts(3)), file);
    kept.check();
    // A handle that saves in the background is told at once, not after the
    // change was taken.
    VaultHandle background(file);
    vorlinth_storage::save_in_background(background);
    expect_read_only(vorlinth_storage::save_vault(background, data_with_hosts(4)), file);
    kept.check();
    // The file as kept is still what a load reads.
    auto loaded = vorlinth_storage::load_vault(VaultHandle(file));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->hosts.size(), 2u);

    // Its owner's write bit back, the save goes on.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_TRUE(vorlinth_storage::save_vault(handle, data_with_hosts(3)));
}

// An older file made read-only is read in today's form, and left as it is.
TEST(ReadOnlyDataFile, AnOlderFileIsReadWithoutBeingRewritten) {
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    write_vault(file, data_with_hosts(2), 7);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string before = test_support::read_file(file);
    auto loaded = vorlinth_storage::load_vault(VaultHandle(file));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->hosts.size(), 2u);
    EXPECT_EQ(loaded->schema_version, vorlinth_storage::kSupportedSchemaVersion);
    EXPECT_EQ(test_support::read_file(file), before);
    EXPECT_FALSE(any_temp_file(dir.path()));
}

}  // namespace
}  // namespace storage_tests
