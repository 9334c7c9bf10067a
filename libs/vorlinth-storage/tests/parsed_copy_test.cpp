#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/vault_store.hpp"

// A handle keeps the data set it last read or wrote; these tests change the
// file from a second process between two operations and expect the change.
namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using storage_tests::run_in_child;
using test_support::read_file;
using test_support::TempDir;
using vorlinth_domain::AppData;

// The file's bytes with the first host renamed from "h0" to "x0": the same
// size, so only the times tell the files apart.
std::string renamed_first_host(const std::filesystem::path& file) {
    std::string bytes = read_file(file);
    const auto at = bytes.find("\"name\": \"h0\"");
    if (at != std::string::npos) bytes[at + 9] = 'x';
    return bytes;
}

// Overwrites the file in place, as an editor that does not replace files does.
int write_in_place(const std::filesystem::path& file, const std::string& bytes) {
    const vorlinth_domain::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) return 1;
    const bool whole = ::pwrite(fd.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    return whole ? 0 : 2;
}

struct Change {
    const char* name;
    std::function<int(const std::filesystem::path&)> apply;
};

const Change kChanges[] = {
    {"in place, same size", [](const auto& file) { return write_in_place(file, renamed_first_host(file)); }},
    {"in place, modification time set back",
     [](const auto& file) {
         struct stat before {};
         if (::stat(file.c_str(), &before) != 0) return 3;
         if (int failed = write_in_place(file, renamed_first_host(file))) return failed;
         const timespec times[2] = {before.st_atim, before.st_mtim};
         return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0 ? 0 : 4;
     }},
    {"replaced by rename", [](const auto& file) { return write_file_atomic(file, renamed_first_host(file)) ? 0 : 5; }},
    {"saved by another handle",
     [](const auto& file) {
         const VaultHandle other(file);
         auto data = load_vault(other);
         if (!data) return 6;
         data->hosts[0].name = "x0";
         return save_vault(other, *data) ? 0 : 7;
     }},
};

// Loads, lets the child change the file, and loads again, many times in a
// row: with no pause in between, the change often falls within the clock tick
// of the read before it.
void expect_every_change_seen(const Change& change, const std::function<void(const VaultHandle&)>& first_operation) {
    for (int round = 0; round < 25; ++round) {
        TempDir dir;
        const VaultHandle handle(dir / "vault.json");
        ASSERT_TRUE(save_vault(handle, data_with_hosts(3)));
        first_operation(handle);
        ASSERT_EQ(run_in_child([&] { return change.apply(handle.path()); }), 0) << change.name;
        auto loaded = load_vault(handle);
        ASSERT_TRUE(loaded.has_value()) << change.name;
        ASSERT_EQ(loaded->hosts[0].name, "x0") << change.name << ", round " << round;
    }
}

TEST(ParsedCopy, AChangeByAnotherProcessAfterALoadIsSeenByTheNextLoad) {
    for (const Change& change : kChanges) {
        expect_every_change_seen(change, [](const VaultHandle& handle) {
            ASSERT_TRUE(load_vault(handle).has_value());
            ASSERT_TRUE(load_vault(handle).has_value());  // the second one may reuse the first
        });
    }
}

TEST(ParsedCopy, AChangeByAnotherProcessAfterASaveIsSeenByTheNextLoad) {
    for (const Change& change : kChanges) {
        expect_every_change_seen(change, [](const VaultHandle& handle) {
            ASSERT_TRUE(insert_host(handle, storage_tests::make_host(load_vault(handle)->vaults[0].id, "extra")));
        });
    }
}

TEST(ParsedCopy, ASharedLoadSeesEveryChangeAndLeavesWhatItGaveOutAsItWas) {
    for (const Change& change : kChanges) {
        for (int round = 0; round < 25; ++round) {
            TempDir dir;
            const VaultHandle handle(dir / "vault.json");
            ASSERT_TRUE(save_vault(handle, data_with_hosts(3)));
            auto first = load_vault_shared(handle);
            ASSERT_TRUE(first.has_value());
            auto again = load_vault_shared(handle);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(first->get(), again->get()) << "an unchanged file is not parsed again";
            ASSERT_EQ(run_in_child([&] { return change.apply(handle.path()); }), 0) << change.name;
            auto changed = load_vault_shared(handle);
            ASSERT_TRUE(changed.has_value()) << change.name;
            ASSERT_EQ((*changed)->hosts[0].name, "x0") << change.name << ", round " << round;
            EXPECT_EQ((*first)->hosts[0].name, "h0") << change.name;
            EXPECT_EQ(**changed, *load_vault(handle)) << change.name;
        }
    }
}

TEST(ParsedCopy, EachLoadHandsOutItsOwnCopy) {
    TempDir dir;
    const VaultHandle handle(dir / "vault.json");
    ASSERT_TRUE(save_vault(handle, data_with_hosts(2)));
    auto first = load_vault(handle);
    ASSERT_TRUE(first.has_value());
    first->hosts.clear();
    auto second = load_vault(handle);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->hosts.size(), 2u);
    EXPECT_EQ(*second, *load_vault(VaultHandle(handle.path())));
    // Nor does a change to a loaded copy reach what a reader shares.
    auto shared = load_vault_shared(handle);
    ASSERT_TRUE(shared.has_value());
    second->hosts.clear();
    EXPECT_EQ((*shared)->hosts.size(), 2u);
    auto third = load_vault(handle);
    ASSERT_TRUE(third.has_value());
    third->hosts[0].name = "changed";
    EXPECT_EQ((*load_vault_shared(handle))->hosts[0].name, (*shared)->hosts[0].name);
    EXPECT_NE((*shared)->hosts[0].name, "changed");
}

}  // namespace
}  // namespace vorlinth_storage
