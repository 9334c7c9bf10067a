/*
 * Exercises creating, updating, finding, copying, colouring and deleting groups through the vault
 * service, with a data file seeded from in-memory AppData. Most tests change a TwoVaults seed
 * first, write it with seed(), and then compare the service's answer with load() or with a byte
 * snapshot. Edits to the seed have no effect on the file after that write, so the seed doubles as
 * the expected state. The tree tests build their parents with nested_groups, where index i holds
 * level i + 1, and place calls directly on either side of the limit of sixteen levels. Where a
 * refusal must change nothing, calls that do write are kept behind the byte comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_group;
using seeded_vault::make_host;
using seeded_vault::make_tag;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;
using seeded_vault::uuid_forms;

using GroupKind = VaultError::Kind;

// Two vaults; the first (the default vault) holds root groups "prod" and
// "web" and a tag "web"; the second holds a tag "db".
struct TwoVaults {
    AppData data;
    Vault& first() { return data.vaults[0]; }
    Vault& second() { return data.vaults[1]; }
    // The order matters: calls without a vault argument work on vaults[0], and tests address
    // "prod" as groups[0] and "web" as groups[1]. Group "web" and tag "web" share a name without
    // conflict.
    TwoVaults() {
        data.vaults = {make_vault("Personal"), make_vault("Team")};
        data.groups = {make_group(data.vaults[0].id, "prod"), make_group(data.vaults[0].id, "web")};
        data.tags = {make_tag(data.vaults[0].id, "web"), make_tag(data.vaults[1].id, "db")};
    }
};

// A chain of `levels` nested groups in the vault, the root first.
std::vector<Group> nested_groups(const Uuid& vault_id, int levels, const std::string& prefix = "level") {
    // With 3 levels and the prefix "sub" this gives sub1, sub2 and sub3, where sub1 has no parent
    // and sub3 sits at index 2. Zero levels give an empty chain.
    std::vector<Group> chain;
    for (int level = 1; level <= levels; ++level) {
        // Stays empty in the first round, which makes the first group a root. Later rounds copy
        // the id of the group added just before.
        std::optional<Uuid> parent;
        if (!chain.empty()) parent = chain.back().id;
        chain.push_back(make_group(vault_id, prefix + std::to_string(level), parent));
    }
    return chain;
}

TEST(GroupCreate, TrimsTheNameAndRefusesASiblingNamedAlikeIgnoringOnlyAsciiCase) {
    SeededVault vault;
    TwoVaults seed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    const auto staging = service.create_group("  Staging \t", std::nullopt, std::string("   "), std::nullopt, {});
    ASSERT_TRUE(staging.has_value()) << staging.error().message();
    EXPECT_EQ(staging->name, "Staging");
    EXPECT_EQ(staging->vault_id, seed.first().id);
    EXPECT_EQ(staging->username, std::nullopt);  // blanks count as absent
    EXPECT_EQ(staging->proxy_mode, GroupProxyMode::Inherit);

    // Taken after "Staging" was stored, so the comparison below concerns the refused duplicate
    // alone.
    const std::string before = vault.bytes();
    // Collides with the stored "prod". The error carries the name the caller gave, not the stored
    // spelling.
    const auto duplicate = service.create_group("PROD", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(duplicate.has_value());
    EXPECT_EQ(duplicate.error(), VaultError::duplicate_group("PROD"));
    EXPECT_EQ(vault.bytes(), before);

    // The same name under another parent, or in another vault, is free.
    EXPECT_TRUE(service.create_group("PROD", seed.data.groups[1].id, std::nullopt, std::nullopt, {}).has_value());
    // Names the vault explicitly; the root group "prod" of the first vault does not count as a
    // sibling here.
    EXPECT_TRUE(service.create_group_in_vault(seed.second().id, "PROD", std::nullopt, std::nullopt, std::nullopt, {})
                    .has_value());
    // Non-ASCII letters must match exactly.
    ASSERT_TRUE(service.create_group("\xC3\x84pfel", std::nullopt, std::nullopt, std::nullopt, {}).has_value());
    // The two names are the UTF-8 forms of "Äpfel" and "äpfel". A comparison that folded every
    // letter would see the second as a duplicate and refuse it.
    EXPECT_TRUE(service.create_group("\xC3\xA4pfel", std::nullopt, std::nullopt, std::nullopt, {}).has_value());
}

TEST(GroupCreate, RefusesBadFieldsInOrderAndStoresTheTagsAsGiven) {
    SeededVault vault;
    TwoVaults seed;
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    // `what` labels a row in the failure output; the other members are the arguments that vary and
    // the exact error expected.
    struct Case {
        const char* what;
        std::string name;
        std::optional<Uuid> parent;
        std::optional<std::uint16_t> port;
        std::vector<std::string> tags;
        VaultError error;
    };
    const Uuid missing = Uuid::new_v4();
    // The row "tags before the name" has two faults, a blank name and an unknown tag, and expects
    // the tag error, which fixes the order of the checks. The other rows have one fault each. Tag
    // "db" does exist, but only in the second vault, so for a group of the first vault it is
    // unknown.
    const std::vector<Case> cases = {
        {"blank name", " ", std::nullopt, 22, {}, ValidationError::empty("group name")},
        {"port 0", "db", std::nullopt, 0, {}, ValidationError(ValidationError::Kind::InvalidPort)},
        {"tag of another vault", "db", std::nullopt, 22, {"db"}, VaultError::unknown_tag("db")},
        {"tags before the name", " ", std::nullopt, 22, {"nope"}, VaultError::unknown_tag("nope")},
        {"bad tag name", "db", std::nullopt, 22, {"a\tb"}, ValidationError(ValidationError::Kind::InvalidTagName)},
        {"missing parent", "db", missing, 22, {}, GroupKind::GroupNotFound},
    };
    for (const Case& c : cases) {
        const auto result = service.create_group(c.name, c.parent, std::nullopt, c.port, c.tags);
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what << ": " << result.error().debug();
    }
    // One comparison after the loop is enough, because no row may write.
    EXPECT_EQ(vault.bytes(), before);

    // " WEB " and "web" are trimmed and then seen as one tag, of which the first spelling stays.
    // The registered tag is spelled "web", so lookup ignores case, and the group keeps the
    // caller's "WEB" instead of the registered form.
    const auto tagged = service.create_group("db", std::nullopt, std::string(" admin "), 2222, {" WEB ", "web"});
    ASSERT_TRUE(tagged.has_value()) << tagged.error().message();
    EXPECT_EQ(tagged->tags, std::vector<std::string>{"WEB"});
    EXPECT_EQ(tagged->username, "admin");
    EXPECT_EQ(tagged->port, 2222);
    EXPECT_EQ(vault.load().groups.back(), *tagged);
}

TEST(GroupCreate, OnAFileWithoutVaultsMakesPersonalFirstAndKeepsItWhenTheCreateFails) {
    SeededVault vault;
    // Nothing was seeded, so this call meets a file with no vaults. The blank name is refused, yet
    // the vault made on the way stays stored: here a failed create does write.
    const auto failed = vault.service().create_group("   ", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(failed.has_value());
    AppData data = vault.load();
    ASSERT_EQ(data.vaults.size(), 1u);
    EXPECT_EQ(data.vaults[0].name, "Personal");
    EXPECT_TRUE(data.groups.empty());

    // Must land in the vault that the failed call left behind; its id was loaded before this call.
    const auto created = vault.service().create_group("ops", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->vault_id, data.vaults[0].id);
}

TEST(GroupTree, SixteenLevelsAreTheDeepestAndACrossVaultParentIsRefused) {
    SeededVault vault;
    TwoVaults seed;
    // chain[15] is the group at level 16 and chain[14] the one at level 15.
    const auto chain = nested_groups(seed.first().id, 16);
    seed.data.groups.insert(seed.data.groups.end(), chain.begin(), chain.end());
    const Group other_vault_group = make_group(seed.second().id, "elsewhere");
    seed.data.groups.push_back(other_vault_group);
    vault.seed(seed.data);
    const auto& service = vault.service();

    // A child of level 16 would be at level 17, one past the limit.
    const auto too_deep = service.create_group("seventeen", chain[15].id, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().kind(), GroupKind::GroupDepthExceeded);

    // A child of level 15 is at level 16, the deepest allowed. The parent already has a child
    // there, which does not matter because the names differ.
    EXPECT_TRUE(service.create_group("sixteen-b", chain[14].id, std::nullopt, std::nullopt, {}).has_value());

    // The parent exists, so the answer is CrossVaultGroup and not GroupNotFound: the new group
    // would belong to the first vault and its parent to the second.
    const auto cross = service.create_group("x", other_vault_group.id, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(cross.has_value());
    EXPECT_EQ(cross.error().kind(), GroupKind::CrossVaultGroup);
}

TEST(GroupUpdate, AMoveMayNotPushADescendantPastSixteenLevelsNorCloseALoop) {
    SeededVault vault;
    TwoVaults seed;
    // deep[13] is at level 14 and deep[12] at level 13, the two parents tried below.
    const auto deep = nested_groups(seed.first().id, 14, "deep");
    // A group with a child and a grandchild: its subtree reaches two levels below it.
    const auto subtree = nested_groups(seed.first().id, 3, "sub");
    seed.data.groups.insert(seed.data.groups.end(), deep.begin(), deep.end());
    seed.data.groups.insert(seed.data.groups.end(), subtree.begin(), subtree.end());
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();
    // The id in text form works as a reference just as a name does.
    const std::string root_ref = subtree[0].id.hyphenated();

    // Under level 14, sub1 would be at 15, sub2 at 16 and sub3 at 17. The moved group itself would
    // fit, so the check has to count the levels below it too.
    const auto under_14 = service.update_group_details(root_ref, "sub1", deep[13].id, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(under_14.has_value());
    EXPECT_EQ(under_14.error().kind(), GroupKind::GroupDepthExceeded);

    // The shortest loop: a group named as its own parent.
    const auto own_parent =
        service.update_group_details(root_ref, "sub1", subtree[0].id, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(own_parent.has_value());
    EXPECT_EQ(own_parent.error().kind(), GroupKind::GroupCycle);
    // sub3 lies below sub1, so this parent would close a loop of three groups. It is reported as a
    // cycle, not as a depth error.
    const auto under_grandchild =
        service.update_group_details(root_ref, "sub1", subtree[2].id, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(under_grandchild.has_value());
    EXPECT_EQ(under_grandchild.error().kind(), GroupKind::GroupCycle);
    EXPECT_EQ(vault.bytes(), before);

    // One level higher, the subtree takes levels 14, 15 and 16 and just fits. The call comes after
    // the byte comparison because it writes.
    const auto under_13 = service.update_group_details(root_ref, "sub1", deep[12].id, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(under_13.has_value()) << under_13.error().message();
    EXPECT_EQ(under_13->parent_id, deep[12].id);
    EXPECT_EQ(under_13->id, subtree[0].id);
}

TEST(GroupUpdate, ChangesOnlyItsOwnFieldsAndAllowsACaseOnlyRename) {
    SeededVault vault;
    TwoVaults seed;
    // A reference into the seed, so the settings below reach the file through seed(). It stays
    // valid because this test adds no groups.
    Group& web = seed.data.groups[1];
    web.color = HostColor::Rose;
    web.sftp_start_path = "/srv";
    web.proxy_mode = GroupProxyMode::Direct;
    web.username = "old";
    web.port = 2200;
    vault.seed(seed.data);

    // "Web" equals the stored "web" when case is ignored, so the sibling check has to leave out
    // the group being renamed, or this would fail as a duplicate.
    const auto renamed =
        vault.service().update_group_details("web", "Web", std::nullopt, std::nullopt, std::nullopt, {"web"});
    ASSERT_TRUE(renamed.has_value()) << renamed.error().message();
    // Colour, SFTP path and proxy mode are no arguments of the update, so the expected group keeps
    // them from the seed. User name and port are arguments, and passing none clears them.
    Group expected = web;
    expected.name = "Web";
    expected.username.reset();  // absent clears
    expected.port.reset();
    expected.tags = {"web"};
    EXPECT_EQ(*renamed, expected);
    // Still at index 1: the update replaces the group in place and keeps the stored order.
    EXPECT_EQ(vault.load().groups[1], expected);

    // The exemption covers the group itself only; a sibling's name stays taken, compared after
    // trimming and without regard to case.
    const auto taken =
        vault.service().update_group_details("Web", " PROD ", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error(), VaultError::duplicate_group("PROD"));
}

TEST(GroupUpdate, AFaultyTreeBlocksChangesInItsVaultButNotColourOrDelete) {
    SeededVault vault;
    TwoVaults seed;
    // A group whose parent does not exist: the load accepts it.
    seed.data.groups.push_back(make_group(seed.first().id, "orphan", Uuid::new_v4()));
    // Gives the second vault a group of its own, to show that the fault in the first vault does
    // not reach it.
    seed.data.groups.push_back(make_group(seed.second().id, "team root"));
    vault.seed(seed.data);
    const auto& service = vault.service();

    // "prod" is a sound root and the new values are valid. The refusal comes from "orphan", so an
    // update looks at the tree of the whole vault and not just at the group it changes.
    const auto changed = service.update_group_details("prod", "prod2", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(changed.has_value());
    EXPECT_EQ(changed.error().kind(), GroupKind::GroupNotFound);

    EXPECT_TRUE(
        service.update_group_details("team root", "team", std::nullopt, std::nullopt, std::nullopt, {}).has_value());
    // Creating under a sound parent works even in the vault with the orphan, unlike the update
    // above.
    EXPECT_TRUE(service.create_group("beside", seed.data.groups[0].id, std::nullopt, std::nullopt, {}).has_value());
    const auto coloured = service.set_group_color("prod", HostColor::Green);
    ASSERT_TRUE(coloured.has_value());
    EXPECT_EQ(coloured->color, HostColor::Green);
    // Deleting the orphan has to work, since it is a way to get rid of the fault that blocks
    // updates.
    EXPECT_TRUE(service.delete_group("orphan").has_value());
}

TEST(GroupReference, FindsByEveryIdFormOrByNameIgnoringAsciiCaseOnly) {
    SeededVault vault;
    TwoVaults seed;
    // A group of the second vault named like one of the first, stored before it.
    seed.data.groups.insert(seed.data.groups.begin(), make_group(seed.second().id, "PROD"));
    seed.data.groups.push_back(make_group(seed.first().id, "\xC3\x84rger"));
    vault.seed(seed.data);
    const auto& service = vault.service();
    // The insertion at the front moved the seeded groups up by one: "prod" is now at index 1 and
    // "web" at index 2.
    const Group& web = seed.data.groups[2];

    for (const std::string& form : uuid_forms(web.id)) {
        const auto found = service.find_group(form);
        ASSERT_TRUE(found.has_value()) << form;
        EXPECT_EQ(found->id, web.id) << form;
    }
    const auto by_name = service.find_group("prod");
    ASSERT_TRUE(by_name.has_value());
    EXPECT_EQ(by_name->vault_id, seed.second().id);  // the first stored wins, whatever its vault
    EXPECT_TRUE(service.find_group("WEB").has_value());
    // A reference is not trimmed, though names are trimmed on create, so a blank on either side
    // finds nothing. The last entry differs from the stored name only in the case of a non-ASCII
    // letter, which is not folded.
    for (const std::string missing : {" web", "web ", "\xC3\xA4rger"}) {
        const auto found = service.find_group(missing);
        ASSERT_FALSE(found.has_value()) << missing;
        EXPECT_EQ(found.error().kind(), GroupKind::GroupNotFound);
    }
}

TEST(GroupDuplicate, CopiesTheSettingsBesideTheSourceUnderAFreeName) {
    SeededVault vault;
    TwoVaults seed;
    Group& web = seed.data.groups[1];
    web.tags = {"web"};
    web.color = HostColor::Amber;
    web.port = 2022;
    web.jump_host_ids = std::vector<Uuid>{};
    // Copied before the push_back below, which may move the vector's storage and leave `web`
    // dangling.
    const Group source = web;
    seed.data.groups.push_back(make_group(seed.first().id, "child", source.id));
    vault.seed(seed.data);
    const auto& service = vault.service();

    // The source's own name, in any letter case, is taken; the error names it trimmed.
    const std::vector<std::pair<std::string, std::string>> taken = {{"web", "web"}, {" WEB ", "WEB"}};
    // Each pair holds the name passed in and the name expected in the error: " WEB " loses its
    // blanks but keeps its capitals.
    for (const auto& [name, reported] : taken) {
        const auto refused = service.duplicate_group("web", name);
        ASSERT_FALSE(refused.has_value()) << name;
        EXPECT_EQ(refused.error(), VaultError::duplicate_group(reported)) << refused.error().debug();
    }

    const auto copy = service.duplicate_group("web", " web copy ");
    ASSERT_TRUE(copy.has_value()) << copy.error().message();
    // Starting from the source and replacing just id and name means that any setting the copy
    // loses, or any changed parent or vault, fails the comparison.
    Group expected = source;
    expected.id = copy->id;
    expected.name = "web copy";
    EXPECT_NE(copy->id, source.id);
    EXPECT_EQ(*copy, expected);
    const AppData after = vault.load();
    EXPECT_EQ(after.groups.size(), seed.data.groups.size() + 1);  // the child was not copied
    EXPECT_EQ(after.groups.back(), expected);
}

TEST(GroupDelete, RefusesAGroupInUseAndChangesNothing) {
    SeededVault vault;
    TwoVaults seed;
    // Held by value, because the groups added below may move the vector's storage.
    const Group prod = seed.data.groups[0];
    const Group web = seed.data.groups[1];
    Host host = make_host(seed.first().id, "app");
    host.group_id = prod.id;
    seed.data.hosts.push_back(host);
    seed.data.groups.push_back(make_group(seed.first().id, "child", web.id));
    seed.data.groups.push_back(make_group(seed.first().id, "empty"));
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    // The two are in use for different reasons, "prod" through a host and "web" through a child
    // group, but give the same error.
    for (const std::string ref : {"prod", "web"}) {
        const auto refused = service.delete_group(ref);
        ASSERT_FALSE(refused.has_value()) << ref;
        EXPECT_EQ(refused.error(), VaultError(StorageError::in_use("group"))) << refused.error().debug();
    }
    EXPECT_EQ(vault.bytes(), before);

    // Found despite the capitals, and removable because neither a host nor a group names it.
    ASSERT_TRUE(service.delete_group("EMPTY").has_value());
    EXPECT_EQ(vault.load().groups.size(), seed.data.groups.size() - 1);
    // The name no longer resolves, so the second delete fails at the lookup with GroupNotFound,
    // not with an in-use error.
    const auto again = service.delete_group("empty");
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().kind(), GroupKind::GroupNotFound);
}

TEST(GroupDeleteMovingHostsOut, MovesEveryHostOutAndRemovesTheGroupInOneSave) {
    SeededVault vault;
    TwoVaults seed;
    const Group prod = seed.data.groups[0];
    const Group web = seed.data.groups[1];
    // These hosts are stored at indexes 0 to 2, and "elsewhere", a member of another group, at
    // index 3. The checks after the call rely on that order.
    for (const char* name : {"a", "b", "c"}) {
        Host host = make_host(seed.first().id, name);
        host.group_id = prod.id;
        host.tags = {"web"};
        host.inherit_port = true;
        seed.data.hosts.push_back(host);
    }
    Host other = make_host(seed.first().id, "elsewhere");
    other.group_id = web.id;
    seed.data.hosts.push_back(other);
    vault.seed(seed.data);

    const auto removed = vault.service().delete_group_moving_hosts_out("prod");
    ASSERT_TRUE(removed.has_value()) << removed.error().debug();
    EXPECT_EQ(removed->id, prod.id);
    const AppData after = vault.load();
    ASSERT_EQ(after.groups.size(), 1u);
    EXPECT_EQ(after.groups[0].id, web.id);
    ASSERT_EQ(after.hosts.size(), 4u);
    // Leaving the group changes the membership and the inherit flag but not the host's own tags;
    // order and number of hosts stay the same.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(after.hosts[i].group_id, std::nullopt) << i;
        EXPECT_EQ(after.hosts[i].tags, std::vector<std::string>{"web"}) << i;
        EXPECT_FALSE(after.hosts[i].inherit_port) << "nothing to inherit outside a group";
    }
    EXPECT_EQ(after.hosts[3].group_id, web.id);
}

// A refusal found at the last host or at the group itself must not leave the
// earlier hosts moved out.
TEST(GroupDeleteMovingHostsOut, ARefusalChangesNothing) {
    struct Case {
        const char* what;
        bool child_group;
        bool last_host_inherits_user;
        VaultError::Kind kind;
    };
    // Each row sets one obstacle. The kinds differ: a child group makes the removal fail as a
    // Storage error, while a host that would end up without a user name fails as Validation.
    const Case cases[] = {
        {"a child group names it", true, false, VaultError::Kind::Storage},
        {"the last host has only an inherited user name", false, true, VaultError::Kind::Validation},
    };
    for (const Case& c : cases) {
        SeededVault vault;
        TwoVaults seed;
        const Group prod = seed.data.groups[0];
        for (const char* name : {"a", "b"}) {
            Host host = make_host(seed.first().id, name);
            host.group_id = prod.id;
            seed.data.hosts.push_back(host);
        }
        // With its own user name cleared, host "b" has just the group's "shared" to log in with,
        // and would have none once moved out. The group is changed through the seed because `prod`
        // is a copy.
        if (c.last_host_inherits_user) {
            seed.data.groups[0].username = "shared";
            seed.data.hosts.back().username.clear();
            seed.data.hosts.back().inherit_username = true;
        }
        if (c.child_group) seed.data.groups.push_back(make_group(seed.first().id, "child", prod.id));
        vault.seed(seed.data);
        const std::string before = vault.bytes();

        const auto refused = vault.service().delete_group_moving_hosts_out(prod.id.hyphenated());
        ASSERT_FALSE(refused.has_value()) << c.what;
        EXPECT_EQ(refused.error().kind(), c.kind) << c.what << ": " << refused.error().debug();
        // Host "a" could be moved without trouble in both rows, so a version that saved host by
        // host would show up here as changed bytes.
        EXPECT_EQ(vault.bytes(), before) << c.what;
    }
}

TEST(GroupColour, SetsAndClearsWithoutLookingAtTagsOrTree) {
    SeededVault vault;
    TwoVaults seed;
    seed.data.groups[0].tags = {"unregistered"};  // the load does not check group tags
    vault.seed(seed.data);

    // The group carries a tag that the vault does not have. Creating a group with such a tag is
    // refused, but setting the colour must not stumble over it.
    ASSERT_EQ(vault.service().set_group_color("prod", HostColor::Slate)->color, HostColor::Slate);
    // Passing no colour removes the stored one; it does not mean "leave as it is".
    const auto cleared = vault.service().set_group_color("prod", std::nullopt);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ(cleared->color, std::nullopt);
    EXPECT_EQ(vault.load().groups[0].color, std::nullopt);
}

}  // namespace
}  // namespace vorlinth_vault_service
