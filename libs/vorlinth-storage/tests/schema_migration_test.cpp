/*
 * Serializes vault data under a chosen schema version and checks what migration makes of it. Some
 * tests call parse_and_migrate_vault directly, which shows the migrated data and its changed flag;
 * others go through load_vault on a temporary file, which shows what a load writes back, backs up
 * or recovers. The steps for schemas 7 and 10 are also run one version later, to show where they
 * stop.
 */
#include "vorlinth_storage/schema_migration.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using storage_tests::make_group;
using storage_tests::make_host;
using storage_tests::make_identity;
using storage_tests::make_vault;
using storage_tests::vault_bytes;
using storage_tests::write_vault;
using test_support::read_file;
using test_support::TempDir;
using vorlinth_domain::AppData;
using vorlinth_domain::RecentHost;
using vorlinth_domain::Uuid;

// Refused bytes fail the test and give back an empty MigratedVault. ASSERT_TRUE cannot stand here,
// since it returns without a value. error() is reached only on failure, because a passing
// expectation does not evaluate what is streamed into it.
MigratedVault migrate(const AppData& data, std::uint32_t version) {
    auto migrated = parse_and_migrate_vault(vault_bytes(data, version));
    EXPECT_TRUE(migrated.has_value()) << migrated.error().message();
    return migrated ? std::move(*migrated) : MigratedVault{};
}

// 0 and 26 are the nearest versions outside the range. 4000000000 fits 32 unsigned bits but not 32
// signed ones, so a signed reading would spoil the number in the error.
TEST(SchemaMigration, VersionsOutsideOneToTwentyFiveAreRefused) {
    for (std::uint32_t version : {0u, 26u, 4000000000u}) {
        auto migrated = parse_and_migrate_vault(vault_bytes(data_with_hosts(1), version));
        ASSERT_FALSE(migrated.has_value());
        EXPECT_EQ(migrated.error(), StorageError::unsupported_schema(version, 25));
    }
    // The version is in range and only the closing brace is missing, so the refusal must come from
    // the syntax.
    auto not_json = parse_and_migrate_vault("{\"schema_version\": 25,");
    ASSERT_FALSE(not_json.has_value());
    EXPECT_EQ(not_json.error().kind(), StorageError::Kind::InvalidData);
}

// Two vaults tell a move into the first from no move at all: only the orphan has a nil vault id,
// and the placed identity must stay in the second.
TEST(SchemaMigration, SchemaSevenMovesIdentitiesWithoutAVaultIntoTheFirstVault) {
    AppData data;
    data.vaults = {make_vault("First"), make_vault("Second")};
    data.identities = {make_identity(Uuid{}, "orphan"), make_identity(data.vaults[1].id, "placed")};
    const MigratedVault migrated = migrate(data, 7);
    EXPECT_TRUE(migrated.changed);
    EXPECT_EQ(migrated.data.schema_version, 25u);
    EXPECT_EQ(migrated.data.identities[0].vault_id, data.vaults[0].id);
    EXPECT_EQ(migrated.data.identities[1].vault_id, data.vaults[1].id);

    // From schema 8 on the nil vault id is kept as read.
    EXPECT_TRUE(migrate(data, 8).data.identities[0].vault_id.is_nil());
}

// In the first vault the group's "Prod" is met first, " prod " and "PROD" count as the same name,
// and "db" is new; "prod" in the second vault is an entry of its own, which makes three. Names
// match without regard to case or outer spaces, within one vault, and the first spelling met is
// kept.
TEST(SchemaMigration, SchemaTenRebuildsTheTagRegistryFromGroupAndHostTags) {
    AppData data;
    data.vaults = {make_vault("One"), make_vault("Two")};
    auto group = make_group(data.vaults[0].id, "web");
    group.tags = {"Prod", " prod "};
    auto host = make_host(data.vaults[0].id, "a");
    host.tags = {"PROD", "db"};
    auto other = make_host(data.vaults[1].id, "b");
    other.tags = {"prod"};
    data.groups = {group};
    data.hosts = {host, other};
    // No group or host uses this name, so the rebuild drops it, and its id must not live on under
    // another name.
    data.tags = {vorlinth_domain::Tag{Uuid::new_v4(), data.vaults[0].id, "stale"}};

    const MigratedVault migrated = migrate(data, 10);
    ASSERT_EQ(migrated.data.tags.size(), 3u);
    const auto& tags = migrated.data.tags;
    EXPECT_EQ(tags[0].vault_id, data.vaults[0].id);
    EXPECT_EQ(tags[0].name, "Prod");
    EXPECT_EQ(tags[1].name, "db");
    EXPECT_EQ(tags[2].vault_id, data.vaults[1].id);
    EXPECT_EQ(tags[2].name, "prod");
    for (const auto& tag : tags)
        EXPECT_NE(tag.id, data.tags[0].id);

    // Schema 11 already has its registry: the stored tags stay.
    EXPECT_EQ(migrate(data, 11).data.tags, data.tags);

    // One character over the limit of 40. The stored registry holds only "stale", so the error
    // must come from the host's tag.
    data.hosts[0].tags = {std::string(41, 't')};
    auto too_long = parse_and_migrate_vault(vault_bytes(data, 10));
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().message(), "stored domain data is invalid: tag name must contain 1 to 40 characters");
}

// Three placeholders hold two names: host appears twice but gives one variable, and port follows
// it in order of first appearance. The label starts as a copy of the name.
TEST(SchemaMigration, SchemaElevenSnippetsGetVariablesFromTheirPlaceholders) {
    AppData data = data_with_hosts(0);
    vorlinth_domain::Snippet snippet;
    snippet.id = Uuid::new_v4();
    snippet.vault_id = data.vaults[0].id;
    snippet.name = "connect";
    snippet.script = "ssh {{host}} -p {{port}} && echo {{host}}";
    data.snippets = {snippet};

    const MigratedVault migrated = migrate(data, 11);
    ASSERT_EQ(migrated.data.snippets[0].variables.size(), 2u);
    const auto& vars = migrated.data.snippets[0].variables;
    EXPECT_EQ(vars[0].name, "host");
    EXPECT_EQ(vars[0].label, "host");
    EXPECT_EQ(vars[0].kind, vorlinth_domain::SnippetVariableKind::Text);
    EXPECT_FALSE(vars[0].default_value.has_value());
    EXPECT_EQ(vars[1].name, "port");

    // Written back at once by the load, with the old bytes in the backup.
    TempDir dir;
    const auto path = dir / "vault.json";
    write_vault(path, data, 11);
    const std::string old_bytes = read_file(path);
    auto loaded = load_vault(VaultHandle(path));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(read_file(dir / "vault.json.bak"), old_bytes);
    // The written file must need no further migration, or the next load would find something to
    // change again.
    auto reread = parse_and_migrate_vault(read_file(path));
    ASSERT_TRUE(reread.has_value());
    EXPECT_FALSE(reread->changed);
    EXPECT_EQ(reread->data.snippets[0].variables.size(), 2u);
}

// The data gives no migration step anything to alter; the identity, for one, already names its
// vault. That is why the loaded data can be compared whole with the input at every version listed.
TEST(SchemaMigration, OlderFilesAreWrittenBackAsTwentyFiveWithTheOldBytesInTheBackup) {
    for (std::uint32_t version : {1u, 7u, 10u, 11u, 24u}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const auto path = dir / "vault.json";
        AppData data = data_with_hosts(2);
        data.identities = {make_identity(data.vaults[0].id, "id")};
        write_vault(path, data, version);
        const std::string old_bytes = read_file(path);
        VaultHandle handle(path);
        auto loaded = load_vault(handle);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
        EXPECT_EQ(*loaded, data);
        EXPECT_EQ(read_file(path), vault_bytes(data));
        EXPECT_EQ(read_file(dir / "vault.json.bak"), old_bytes);
        // An upgrade leaves a backup too, but it is not a recovery, so no notice may be waiting.
        EXPECT_FALSE(handle.take_recovery_notice().has_value());
    }
}

// Of five entries, the nil id and the unknown id go, a keeps 500 over 100, and the rest is ordered
// newest first: a at 500, b at 300. The changed flag is true although the version is already 25,
// so it covers tidying as well as upgrades.
TEST(SchemaMigration, RecentHostsAreSortedDedupedAndCut) {
    AppData data = data_with_hosts(22);
    const Uuid a = data.hosts[0].id;
    const Uuid b = data.hosts[1].id;
    data.recent_hosts = {
        RecentHost{a, 100}, RecentHost{Uuid{}, 900}, RecentHost{Uuid::new_v4(), 800},  // nil and deleted host
        RecentHost{b, 300}, RecentHost{a, 500},                                        // a twice: 500 wins
    };
    const MigratedVault tidied = migrate(data, 25);
    EXPECT_TRUE(tidied.changed);
    EXPECT_EQ(tidied.data.recent_hosts, (std::vector<RecentHost>{RecentHost{a, 500}, RecentHost{b, 300}}));

    // Already tidy: unchanged, and a load does not rewrite the file.
    data.recent_hosts = tidied.data.recent_hosts;
    EXPECT_FALSE(migrate(data, 25).changed);

    // These 21 entries name different hosts and run from 1000 down to 980, already in order, so
    // only the cut to 20 applies. The entry at 980 goes, and hosts[19] at 981 becomes the last.
    data.recent_hosts.clear();
    for (int i = 0; i < 21; ++i)
        data.recent_hosts.push_back(RecentHost{data.hosts[i].id, 1000u - i});
    const MigratedVault cut = migrate(data, 25);
    EXPECT_TRUE(cut.changed);
    EXPECT_EQ(cut.data.recent_hosts.size(), 20u);
    EXPECT_EQ(cut.data.recent_hosts.back().host_id, data.hosts[19].id);
}

// Each case breaks a rule in well-formed JSON, hence InvalidDomain rather than InvalidData. The
// bytes are first parsed directly, because load_vault recovers from the backup and would hide the
// error's kind.
TEST(SchemaMigration, EachFailedLoadCheckFallsBackToTheBackup) {
    struct Case {
        const char* name;
        void (*damage)(AppData&);
    };
    const Case cases[] = {
        {"proxy mode without proxy",
         [](AppData& d) {
             auto group = make_group(d.vaults[0].id, "g");
             group.proxy_mode = vorlinth_domain::GroupProxyMode::Proxy;
             d.groups.push_back(group);
         }},
        {"direct group with a proxy",
         [](AppData& d) {
             auto group = make_group(d.vaults[0].id, "g");
             group.proxy_mode = vorlinth_domain::GroupProxyMode::Direct;
             group.proxy = vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::Socks5, "proxy", 1080, {}};
             d.groups.push_back(group);
         }},
        {"nine hops",
         [](AppData& d) {
             // Hosts 1 to 9 exist, differ and leave out host 0, so only the count can be at fault.
             // The damaged data needs its ten hosts for this.
             for (int i = 1; i <= 9; ++i)
                 d.hosts[0].jump_host_ids.push_back(d.hosts[i].id);
         }},
        {"a hop twice",
         [](AppData& d) {
             d.hosts[0].jump_host_ids = {d.hosts[1].id, d.hosts[1].id};
         }},
        {"own id", [](AppData& d) { d.hosts[0].jump_host_ids = {d.hosts[0].id}; }},
        {"hop into another vault",
         [](AppData& d) {
             d.vaults.push_back(make_vault("Other"));
             d.hosts[1].vault_id = d.vaults[1].id;
             d.hosts[0].jump_host_ids = {d.hosts[1].id};
         }},
        {"bad tmux name",
         [](AppData& d) { d.hosts[0].ssh_session_mode.value = vorlinth_domain::SshSessionMode::Tmux{"no spaces"}; }},
        {"identity without a name", [](AppData& d) { d.identities.push_back(make_identity(d.vaults[0].id, "")); }},
        {"group identity from nowhere",
         [](AppData& d) {
             auto group = make_group(d.vaults[0].id, "g");
             group.identity_id = Uuid::new_v4();
             d.groups.push_back(group);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppData damaged = data_with_hosts(10);
        c.damage(damaged);
        auto rejected = parse_and_migrate_vault(vault_bytes(damaged));
        ASSERT_FALSE(rejected.has_value());
        EXPECT_EQ(rejected.error().kind(), StorageError::Kind::InvalidDomain);

        TempDir dir;
        // Three hosts against ten in the damaged file, so the comparison shows which of the two
        // was read.
        const AppData good = data_with_hosts(3);
        write_vault(dir / "vault.json", damaged);
        write_vault(dir / "vault.json.bak", good);
        VaultHandle handle(dir / "vault.json");
        auto loaded = load_vault(handle);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
        EXPECT_EQ(*loaded, good);
        EXPECT_TRUE(handle.take_recovery_notice().has_value());
    }
}

}  // namespace
}  // namespace vorlinth_storage
