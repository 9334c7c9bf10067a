/*
 * Runs the inserts, updates and deletes of single records against a real vault file in a temporary
 * folder. Tests that use the fixture store a starting data set, call writers on its handle, then
 * compare what a load returns or the raw bytes on disk. The handle is not switched to background
 * saves, so a write is in the file when the writer returns, and the byte comparisons rely on that.
 * Replacing a host at a given place is tested on a data set in memory, with no file.
 */
#include "vorlinth_storage/entity_writers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "vault_fixtures.hpp"
#include "vorlinth_storage/entity_changes.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using storage_tests::make_group;
using storage_tests::make_host;
using storage_tests::make_identity;
using test_support::read_file;
using test_support::TempDir;
using vorlinth_domain::AppData;
using vorlinth_domain::Uuid;

// The order of the members matters: the path is built from the folder and the handle from the
// path. Destruction runs the other way, so the handle ends before the folder does.
struct Fixture {
    TempDir dir;
    std::filesystem::path data = dir / "vault.json";
    VaultHandle handle{data};

    // A failed ASSERT leaves only this function. The test is marked as failed but runs on after
    // the call.
    void store(const AppData& d) { ASSERT_TRUE(save_vault(handle, d).has_value()); }
    AppData load() { return *load_vault(handle); }
};

// Each call makes a new id, so two rules for the same host still differ. The other fields are
// fixed, and a test changes what it needs.
vorlinth_domain::ForwardRule forward_for(const Uuid& host_id) {
    vorlinth_domain::ForwardRule rule;
    rule.id = Uuid::new_v4();
    rule.host_id = host_id;
    rule.name = "web";
    rule.bind_host = "127.0.0.1";
    rule.bind_port = 8080;
    rule.target_host = "localhost";
    rule.target_port = 80;
    return rule;
}

TEST(EntityWriters, DeletingAHostCleansUpEveryReferenceButTheSessionLogs) {
    Fixture f;
    AppData d = data_with_hosts(4);
    const Uuid gone = d.hosts[1].id;
    // The host to delete stands between two others, so the check below also shows that the rest
    // keep their order: {h0, h1, h2} becomes {h0, h2}.
    d.hosts[3].jump_host_ids = {d.hosts[0].id, gone, d.hosts[2].id};
    auto group = make_group(d.vaults[0].id, "g");
    group.jump_host_ids = std::vector<Uuid>{gone};
    // One group's list names only the deleted host, the other group has no list at all. The two
    // states must stay distinct after the delete.
    d.groups = {group, make_group(d.vaults[0].id, "no list")};
    d.forwards = {forward_for(gone), forward_for(d.hosts[0].id)};
    d.recent_hosts = {{gone, 20}, {d.hosts[0].id, 10}};
    vorlinth_domain::SessionLog log;
    log.id = Uuid::new_v4();
    log.vault_id = d.vaults[0].id;
    log.host_id = gone;
    log.host_name = "h1";
    d.session_logs = {log};
    f.store(d);

    ASSERT_TRUE(delete_host(f.handle, gone).has_value());
    const AppData after = f.load();
    ASSERT_EQ(after.hosts.size(), 3u);
    // This is the host that stood at index 3; it moved down one when index 1 was removed.
    EXPECT_EQ(after.hosts[2].jump_host_ids, (std::vector<Uuid>{d.hosts[0].id, d.hosts[2].id}));
    // The emptied list stays a present, empty list. It must not turn into an absent one, which is
    // what the second group has.
    EXPECT_EQ(after.groups[0].jump_host_ids, std::optional<std::vector<Uuid>>(std::vector<Uuid>{}));
    EXPECT_FALSE(after.groups[1].jump_host_ids.has_value());
    EXPECT_EQ(after.forwards, (std::vector{d.forwards[1]}));
    EXPECT_EQ(after.recent_hosts, (std::vector{d.recent_hosts[1]}));
    // The log still carries the deleted host's id, so the checks made on save and load must accept
    // a log whose host is gone.
    EXPECT_EQ(after.session_logs, d.session_logs);
    // The store was the first write and the delete the second, so the backup holds the data set
    // exactly as it was stored, deleted host included.
    EXPECT_EQ(read_file(f.dir / "vault.json.bak"), *to_pretty_json(d)) << "the previous content is the backup";
}

// A second host under a stored id would be changed and removed with the
// first: the save's checks refuse it, and the file stays as it was. Updates
// and removals by that id then act on the one host.
TEST(EntityWriters, ASecondHostUnderAStoredIdIsRefused) {
    Fixture f;
    AppData d = data_with_hosts(0);
    f.store(d);
    const auto host = make_host(d.vaults[0].id, "twin");
    ASSERT_TRUE(insert_host(f.handle, host).has_value());
    const std::string before = read_file(f.data);
    // The copy keeps the id and differs only in its name, so the shared id is the only reason for
    // a refusal.
    auto twin = host;
    twin.name = "twin 2";
    const auto refused = insert_host(f.handle, twin);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), StorageError::Kind::InvalidDomain);
    EXPECT_EQ(refused.error().message(),
              "stored domain data is invalid: more than one host has the id " + host.id.hyphenated());
    EXPECT_EQ(read_file(f.data), before);

    auto renamed = host;
    renamed.name = "renamed";
    ASSERT_TRUE(update_host(f.handle, renamed).has_value());
    AppData after = f.load();
    ASSERT_EQ(after.hosts.size(), 1u);
    EXPECT_EQ(after.hosts[0].name, "renamed");
    ASSERT_TRUE(delete_host(f.handle, host.id).has_value());
    EXPECT_TRUE(f.load().hosts.empty());
}

TEST(EntityWriters, RefusedChangesLeaveTheFileItsBackupAndItsTimeUntouched) {
    Fixture f;
    AppData d = data_with_hosts(2);
    // Each record to be refused is held by one kind of reference: the parent by its child, the
    // "used" group by a host, one identity by a host's authentication and the other by the parent
    // group.
    auto parent = make_group(d.vaults[0].id, "parent");
    auto child = make_group(d.vaults[0].id, "child");
    child.parent_id = parent.id;
    auto used_by_host = make_group(d.vaults[0].id, "used");
    d.hosts[0].group_id = used_by_host.id;
    auto by_auth = make_identity(d.vaults[0].id, "by auth");
    d.hosts[1].authentication.value = vorlinth_domain::HostAuthentication::StoredIdentity{by_auth.id};
    auto by_group = make_identity(d.vaults[0].id, "by group");
    parent.identity_id = by_group.id;
    d.groups = {parent, child, used_by_host};
    d.identities = {by_auth, by_group};
    f.store(d);
    f.store(d);  // now there is a backup too

    vorlinth_domain::Snippet missing_snippet;
    missing_snippet.id = Uuid::new_v4();
    struct Case {
        const char* name;
        // The writes are stored as calls to make later, so that building the table changes nothing
        // before the file's state is recorded below.
        std::function<StorageResult<void>()> write;
        const char* error;
    };
    const Case cases[] = {
        {"group of a host", [&] { return delete_group(f.handle, used_by_host.id); },
         "group is still referenced and cannot be removed"},
        {"parent group", [&] { return delete_group(f.handle, parent.id); },
         "group is still referenced and cannot be removed"},
        {"unknown group", [&] { return delete_group(f.handle, Uuid::new_v4()); }, "group was not found"},
        {"identity of an authentication", [&] { return delete_identity(f.handle, by_auth.id); },
         "identity is still referenced and cannot be removed"},
        {"identity of a group", [&] { return delete_identity(f.handle, by_group.id); },
         "identity is still referenced and cannot be removed"},
        {"unknown host", [&] { return delete_host(f.handle, Uuid::new_v4()); }, "host was not found"},
        {"unknown snippet", [&] { return update_snippet(f.handle, missing_snippet); }, "snippet was not found"},
        {"unknown forward", [&] { return delete_forward_rule(f.handle, Uuid::new_v4()); }, "forward was not found"},
        {"unknown identity update", [&] { return update_identity(f.handle, make_identity(d.vaults[0].id, "x")); },
         "identity was not found"},
    };
    // Equal bytes would not prove that nothing was written. A save that replaces the file with an
    // identical one shows in the inode, and a rewrite in place shows in the modification time.
    struct stat before {};
    ASSERT_EQ(::stat(f.data.c_str(), &before), 0);
    const std::string data_before = read_file(f.data);
    const std::string backup_before = read_file(f.dir / "vault.json.bak");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = c.write();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message(), c.error);
    }
    struct stat after {};
    ASSERT_EQ(::stat(f.data.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(read_file(f.data), data_before);
    EXPECT_EQ(read_file(f.dir / "vault.json.bak"), backup_before);

    // Once nothing refers to it, the child group goes and so does its parent.
    ASSERT_TRUE(delete_group(f.handle, child.id).has_value());
    // The order of these deletes matters: the child's removal frees the parent, and the parent's
    // removal frees the identity it named.
    ASSERT_TRUE(delete_group(f.handle, parent.id).has_value());
    ASSERT_TRUE(delete_identity(f.handle, by_group.id).has_value());
    // The group left is the one a host still belongs to.
    EXPECT_EQ(f.load().groups.size(), 1u);
}

TEST(EntityWriters, InsertsAndUpdatesOfEveryListLand) {
    Fixture f;
    AppData d = data_with_hosts(1);
    f.store(d);
    const auto vault = storage_tests::make_vault("Team");
    auto group = make_group(d.vaults[0].id, "g");
    auto identity = make_identity(d.vaults[0].id, "id");
    auto rule = forward_for(d.hosts[0].id);
    vorlinth_domain::Snippet snippet;
    snippet.id = Uuid::new_v4();
    snippet.vault_id = d.vaults[0].id;
    snippet.name = "s";
    snippet.script = "uptime";
    const vorlinth_domain::Tag tag{Uuid::new_v4(), d.vaults[0].id, "prod"};
    ASSERT_TRUE(insert_vault(f.handle, vault).has_value());
    ASSERT_TRUE(insert_group(f.handle, group).has_value());
    ASSERT_TRUE(insert_tag(f.handle, tag).has_value());
    ASSERT_TRUE(insert_identity(f.handle, identity).has_value());
    ASSERT_TRUE(insert_forward_rule(f.handle, rule).has_value());
    ASSERT_TRUE(insert_snippet(f.handle, snippet).has_value());
    // Only the names change. The ids stay, since an update finds the stored record by its id.
    group.name = "g2";
    identity.name = "id2";
    rule.name = "web2";
    snippet.name = "s2";
    ASSERT_TRUE(update_group(f.handle, group).has_value());
    ASSERT_TRUE(update_identity(f.handle, identity).has_value());
    ASSERT_TRUE(update_forward_rule(f.handle, rule).has_value());
    ASSERT_TRUE(update_snippet(f.handle, snippet).has_value());
    const AppData after = f.load();
    EXPECT_EQ(after.vaults.back(), vault);
    // Comparing the whole list with a single element also catches an update that adds a second
    // record instead of replacing the first.
    EXPECT_EQ(after.groups, std::vector{group});
    EXPECT_EQ(after.tags, std::vector{tag});
    EXPECT_EQ(after.identities, std::vector{identity});
    EXPECT_EQ(after.forwards, std::vector{rule});
    EXPECT_EQ(after.snippets, std::vector{snippet});
    ASSERT_TRUE(delete_forward_rule(f.handle, rule.id).has_value());
    ASSERT_TRUE(delete_snippet(f.handle, snippet.id).has_value());
    EXPECT_TRUE(f.load().forwards.empty());
    EXPECT_TRUE(f.load().snippets.empty());
}

TEST(EntityWriters, AHostReplacedAtAGivenPlaceIsTheOneWithItsIdWhereverItStands) {
    // Where the place is stale (the list changed since), the host with the id
    // is replaced all the same and no other record changes.
    struct Case {
        const char* what;
        std::size_t place;
    };
    // The host to replace stands at index 2 of 0 to 3, so the cases give the right index, a valid
    // but wrong one, and one outside the list.
    const Case cases[] = {{"where it stands", 2}, {"a place another host holds", 0}, {"past the list's end", 9}};
    for (const Case& c : cases) {
        AppData data = data_with_hosts(4);
        const AppData before = data;
        auto changed = data.hosts[2];
        changed.address = "10.9.9.9";
        ASSERT_TRUE(changes::update_host_at(data, c.place, changed)) << c.what;
        // The whole data set is compared, so with place 0 the test would fail if the first host
        // were overwritten or the hosts changed order.
        AppData expected = before;
        expected.hosts[2] = changed;
        EXPECT_EQ(data, expected) << c.what;
    }
    AppData data = data_with_hosts(2);
    const AppData before = data;
    // Place 0 exists but no host has this id. The change must be refused rather than fall back on
    // the host at that place.
    const auto missing = changes::update_host_at(data, 0, make_host(data.vaults[0].id, "stranger"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), StorageError::Kind::NotFound);
    EXPECT_EQ(data, before);
}

TEST(EntityWriters, AWriterRefusesDataTheNextLoadWouldReject) {
    Fixture f;
    AppData d = data_with_hosts(1);
    f.store(d);
    auto host = make_host(d.vaults[0].id, "self");
    // A host that jumps through itself is well formed as a record; only the check of the data as a
    // whole turns it down.
    host.jump_host_ids = {host.id};
    auto inserted = insert_host(f.handle, host);
    ASSERT_FALSE(inserted.has_value());
    EXPECT_EQ(inserted.error().kind(), StorageError::Kind::InvalidDomain);
    // The load goes through the handle that made the refused insert, so the rejected host may not
    // linger in what that handle returns either.
    EXPECT_EQ(f.load(), d);
}

}  // namespace
}  // namespace vorlinth_storage
