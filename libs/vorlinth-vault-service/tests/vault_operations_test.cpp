/*
 * Checks which vault ensure_personal_vault returns and when it writes. On a missing file it
 * creates and saves one vault; with vaults stored it returns the first and leaves the file alone.
 * The tests compare the returned vault with what the fixture reads back from disk, and the last
 * one takes away write permission to show that the lookup needs none.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

class DefaultVaultTest : public ServiceTest {};

TEST_F(DefaultVaultTest, AMissingFileGainsOnePersonalVaultOnce) {
    const auto first = service.ensure_personal_vault();
    ASSERT_TRUE(first.has_value()) << first.error().message();
    EXPECT_EQ(first->name, "Personal");
    EXPECT_EQ(first->kind, VaultKind::Personal);
    EXPECT_TRUE(first->members.empty());
    EXPECT_EQ(first->key_epoch, 0u);
    EXPECT_EQ(stored().vaults, std::vector{*first});

    // Taken between the two calls, so that the second one is measured against the file the first
    // one saved.
    const std::string bytes = file_bytes();
    const auto again = service.ensure_personal_vault();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, first->id);
    EXPECT_EQ(file_bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.bak"));  // nothing saved a second time
}

// Zeta is stored before Alpha and is a Team vault, so a choice by name order or by the Personal
// kind would not return it.
TEST_F(DefaultVaultTest, TheFirstStoredVaultWinsWhateverItsKindOrName) {
    AppData data;
    data.vaults = {make_vault("Zeta"), make_vault("Alpha")};
    data.vaults[0].kind = VaultKind::Team;
    VaultMember owner;
    owner.id = Uuid::new_v4();
    owner.email = "owner@example.com";
    owner.role = VaultMemberRole::Owner;
    owner.status = VaultMemberStatus::Active;
    data.vaults[0].members.push_back(owner);
    store(data);
    const auto vault = service.ensure_personal_vault();
    ASSERT_TRUE(vault.has_value()) << vault.error().message();
    EXPECT_EQ(vault->name, "Zeta");
    EXPECT_EQ(stored().vaults.size(), 2u);
}

// Reading the default vault writes nothing, so it works where nothing can be
// written: a data folder of another user (root's tests read it as nobody)
// or one this user may not change.
TEST_F(DefaultVaultTest, AStoredVaultIsFoundWhereTheFolderCannotBeWritten) {
    AppData data;
    data.vaults = {make_vault("Work")};
    store(data);
    // Storing may have left a lock file; with it gone, one found after the call can only come from
    // the lookup.
    std::filesystem::remove(dir / "vault.json.lock");
    const auto path = dir / "vault.json";
    const Uuid expected = data.vaults[0].id;
    // The result doubles as a child's exit code: 1 for a failed call, 2 for the wrong vault or a
    // new lock file. The message goes to stderr because a failure in a forked child reaches the
    // parent only as that code.
    const auto read_only = [&] {
        auto vault = VaultService::open(path).ensure_personal_vault();
        if (!vault) {
            std::fprintf(stderr, "%s\n", vault.error().message().c_str());
            return 1;
        }
        return vault->id == expected && !std::filesystem::exists(dir / "vault.json.lock") ? 0 : 2;
    };
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Read and search without write: the file can still be opened, but nothing in the folder can
    // be created, renamed or removed.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    // Root passes permission checks regardless of the modes, so the lookup runs under another
    // user, in a child because the change cannot be undone. The group goes first: after setuid the
    // process may no longer change it.
    if (::geteuid() == 0) {
        EXPECT_EQ(wait_exit_code(fork_child([&] {
                      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
                      return read_only();
                  })),
                  0);
    } else {
        EXPECT_EQ(read_only(), 0);
    }
    // Gives write access back so the folder's contents can be deleted; the checks above use
    // EXPECT, so a failure still gets here.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace service_tests
