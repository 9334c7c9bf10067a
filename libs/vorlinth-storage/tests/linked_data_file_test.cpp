#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <string>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using namespace std::chrono_literals;
using storage_tests::data_with_hosts;
using storage_tests::folder_names;
using storage_tests::make_host;
using storage_tests::write_vault;
using test_support::TempDir;

std::vector<std::string> names_of(const vorlinth_domain::AppData& data) {
    std::vector<std::string> names;
    for (const auto& host : data.hosts)
        names.push_back(host.name);
    return names;
}

struct LinkCase {
    const char* what;
    // The link's text, for a target at <dir>/synced/vault.json.
    std::string (*link_text)(const std::filesystem::path& dir);
};

const LinkCase kLinkCases[] = {
    {"absolute link", [](const std::filesystem::path& dir) { return (dir / "synced" / "vault.json").string(); }},
    {"relative link", [](const std::filesystem::path&) { return std::string("synced/vault.json"); }},
    {"link to a link",
     [](const std::filesystem::path& dir) {
         std::filesystem::create_symlink("synced/vault.json", dir / "middle.json");
         return std::string("middle.json");
     }},
};

// Saves reach the linked file, whatever the link's form: the link stays a
// link, and the backup, the lock and the temporary files live beside the
// target, where the atomic replacement happens.
TEST(LinkedDataFile, SavesWriteThroughTheLinkAndKeepIt) {
    for (const auto& link_case : kLinkCases) {
        SCOPED_TRACE(link_case.what);
        TempDir dir;
        std::filesystem::create_directory(dir / "synced");
        const auto target = dir / "synced" / "vault.json";
        const auto link = dir / "vault.json";
        auto data = data_with_hosts(1);
        write_vault(target, data);
        std::filesystem::create_symlink(link_case.link_text(dir.path()), link);

        const VaultHandle handle(link);
        data.hosts.push_back(make_host(data.vaults[0].id, "h1"));
        ASSERT_TRUE(save_vault(handle, data).has_value());
        ASSERT_TRUE(insert_host(handle, make_host(data.vaults[0].id, "h2")).has_value());

        EXPECT_TRUE(std::filesystem::is_symlink(link));
        auto through_target = load_vault(VaultHandle(target));
        ASSERT_TRUE(through_target.has_value()) << through_target.error().message();
        EXPECT_EQ(names_of(*through_target), (std::vector<std::string>{"h0", "h1", "h2"}));
        auto backup = load_vault(VaultHandle(dir / "synced" / "vault.json.bak"));
        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(names_of(*backup), (std::vector<std::string>{"h0", "h1"}));
        EXPECT_EQ(folder_names(dir / "synced"),
                  (std::vector<std::string>{"vault.json", "vault.json.bak", "vault.json.lock"}));
        EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.bak"));
        EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.lock"));

        // The link and the target are one data file with one lock.
        auto held = lock_vault_file(link, 0ms);
        ASSERT_TRUE(held.has_value());
        auto other = std::async(std::launch::async, [&] { return lock_vault_file(target, 0ms).has_value(); });
        EXPECT_FALSE(other.get());
    }
}

// A link to nothing is a missing data file: the load gives the empty data
// set and the first save puts a regular file in the link's place.
TEST(LinkedDataFile, ALinkToNothingIsReplacedByTheFirstSave) {
    TempDir dir;
    const auto link = dir / "vault.json";
    std::filesystem::create_symlink(dir / "gone" / "vault.json", link);
    const VaultHandle handle(link);
    auto loaded = load_vault(handle);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->hosts.empty());

    ASSERT_TRUE(save_vault(handle, data_with_hosts(1)).has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_EQ(load_vault(handle)->hosts.size(), 1u);
}

// A link to what no data file can be (a device, a pipe, a folder): the load
// names the data file, says where its link leads, and touches neither.
TEST(LinkedDataFile, ALinkToWhatIsNoRegularFileIsNamedByTheDataFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const struct {
        std::filesystem::path target;
        const char* what;
    } cases[] = {{"/dev/zero", "a character device"}, {dir / "pipe", "a named pipe"}, {dir / "folder", "a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const auto link = dir / "vault.json";
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.target, link);
        const VaultHandle handle(link);
        const auto loaded = load_vault(handle);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error().file(), link);
        EXPECT_EQ(loaded.error().message(), "storage I/O failed: " + link.string() + ": is a link to " +
                                                c.target.string() + ", which is " + c.what + ", not a regular file");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.bak"));
    }
}

// A refusal of another file than the data file's target (here the backup a
// migrating load keeps of the older file, which is a folder) is told as that
// file's, not as where the data file's link leads.
TEST(LinkedDataFile, ARefusalOfTheBackupIsNotToldAsTheLinks) {
    TempDir dir;
    std::filesystem::create_directory(dir / "synced");
    const auto target = dir / "synced" / "vault.json";
    const auto backup = dir / "synced" / "vault.json.bak";
    write_vault(target, data_with_hosts(1), 24);
    std::filesystem::create_directory(backup);
    const auto link = dir / "vault.json";
    std::filesystem::create_symlink(target, link);
    const auto loaded = load_vault(VaultHandle(link));
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().file(), backup) << loaded.error().message();
    EXPECT_EQ(loaded.error().message().find("is a link to"), std::string::npos) << loaded.error().message();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace vorlinth_storage
