/*
 * Checks the names built from a data file's path: fixed suffixes for its backup and lock, and a
 * suffix carrying a uuid for its quarantined copy.
 */
#include "vorlinth_storage/companion_paths.hpp"

#include <gtest/gtest.h>

namespace vorlinth_storage {
namespace {

TEST(CompanionPaths, AppendToTheFullNameSoNoTwoFilesShareOne) {
    struct Case {
        const char* path;
        const char* backup;
        const char* lock;
    };
    // The suffix follows the whole name. Were the extension replaced instead, dir/work.json and
    // dir/work.vault would both get dir/work.bak.
    const Case cases[] = {
        {"vault.json", "vault.json.bak", "vault.json.lock"},
        {"/data/kestrune/ssh/vault.json", "/data/kestrune/ssh/vault.json.bak", "/data/kestrune/ssh/vault.json.lock"},
        {"data", "data.bak", "data.lock"},
        {".vault", ".vault.bak", ".vault.lock"},
        {"v.1.json", "v.1.json.bak", "v.1.json.lock"},
        // Different data files in one folder keep their companions apart.
        {"dir/work.json", "dir/work.json.bak", "dir/work.json.lock"},
        {"dir/work.vault", "dir/work.vault.bak", "dir/work.vault.lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(backup_path(c.path), std::filesystem::path(c.backup));
        EXPECT_EQ(lock_path(c.path), std::filesystem::path(c.lock));
    }
}

TEST(CompanionPaths, QuarantineNameIsASiblingWithTheUuidAppended) {
    const std::string uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
    EXPECT_EQ(quarantine_path("/d/vault.json", uuid), std::filesystem::path("/d/vault.json.corrupt-" + uuid));
    // Paths compare element by element, so the leading "./" counts: a bare file name gets "." as
    // its folder, and the same name without it would not be equal.
    EXPECT_EQ(quarantine_path("vault.json", uuid), std::filesystem::path("./vault.json.corrupt-" + uuid));
    // A name that is not UTF-8 cannot be carried into the new name.
    EXPECT_EQ(quarantine_path("/d/\xff\xfe.json", uuid), std::filesystem::path("/d/storage.json.corrupt-" + uuid));
}

}  // namespace
}  // namespace vorlinth_storage
