/*
 * Runs host imports against a real data file in a temporary folder and reads the file back to see
 * what was stored. Each test parses a small CSV or OpenSSH text into a preview, applies it, and
 * checks both the returned counts and the reloaded data. The last argument of the apply calls
 * decides whether a collision refuses the import or just skips the colliding host.
 */
#include "vorlinth_exchange/apply_import.hpp"

#include <gtest/gtest.h>

#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/host_csv.hpp"
#include "vorlinth_exchange/openssh_config.hpp"
#include "vorlinth_storage/vault_store.hpp"

using namespace vorlinth_exchange;
using vorlinth_domain::Group;
using vorlinth_domain::Host;
using vorlinth_domain::Tag;
using vorlinth_domain::Vault;

namespace {

// A data file holding one vault with a host "web", a top-level group "PROD"
// and a tag "Prod".
class ApplyImport : public ::testing::Test {
protected:
    void SetUp() override {
        vault = *Vault::create("Main");
        AppData data;
        data.vaults.push_back(vault);
        prod = *Group::create(vault.id, "PROD");
        data.groups.push_back(prod);
        data.tags.push_back(*Tag::create(vault.id, "Prod"));
        stored = *Host::create(vault.id, "web", "10.0.0.1", 22, "ops");
        data.hosts.push_back(stored);
        // The lock stays in scope across the save and ends with SetUp, before a test body starts
        // its own import.
        auto lock = vorlinth_storage::acquire_vault_lock(service.handle());
        ASSERT_TRUE(lock);
        ASSERT_TRUE(vorlinth_storage::save_vault(service.handle(), data));
    }

    std::string file_bytes() const { return test_support::read_file(path); }
    AppData load() const { return *vorlinth_storage::load_vault(service.handle()); }

    // Declaration order matters here: path is built from dir and service from path, and members
    // are initialised from top to bottom.
    test_support::TempDir dir;
    std::filesystem::path path = dir / "vault.json";
    vorlinth_vault_service::VaultService service{path};
    Vault vault;
    Group prod;
    Host stored;
};

TEST_F(ApplyImport, CollisionsNeedSkippingAndFailuresLeaveTheFileAlone) {
    // "WEB" collides with the stored "web" because host names are compared without case; "new" is
    // free. One collision is enough to refuse both rows when skipping is not allowed.
    const auto preview = parse_hosts_csv("name,address,port,username\nWEB,a,22,u\nnew,b,22,u\n", vault.id);
    ASSERT_TRUE(preview);
    const std::string before = file_bytes();
    const auto refused = apply_host_import(service, *preview, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(),
              "import would replace or collide with existing metadata; explicit resolution is required");
    EXPECT_EQ(file_bytes(), before);

    // A preview without hosts is an error even with skipping allowed, unlike one whose hosts all
    // turn out to be skipped.
    const auto empty = apply_host_import(service, ImportPreview{}, true);
    EXPECT_EQ(empty.error().kind(), ExchangeError::Kind::InvalidSelection);
    EXPECT_EQ(apply_import_records(service, OpenSshImportPreview{}, true).error().kind(),
              ExchangeError::Kind::InvalidSelection);
    EXPECT_EQ(file_bytes(), before);

    const auto applied = apply_host_import(service, *preview, true);
    ASSERT_TRUE(applied) << applied.error().message();
    EXPECT_EQ(applied->hosts_added, 1u);
    const AppData data = load();
    // Imported hosts are appended, so index 0 is still the stored host and index 1 the new one.
    ASSERT_EQ(data.hosts.size(), 2u);
    EXPECT_EQ(data.hosts[1].name, "new");
}

TEST_F(ApplyImport, GroupsAndTagsMergeIntoStoredSpellings) {
    // Group "prod" must resolve to the stored "PROD", and "Prod/Web" must add only "Web" beneath
    // it. The third row collides with the stored host, so neither its group path nor its tag "x"
    // may leave a trace.
    const auto preview = parse_hosts_csv(
        "name,address,port,username,group,tags\n"
        "a,h,22,u,prod,PROD;db\n"
        "b,h,22,u,Prod/Web,prod\n"
        "web,h,22,u,Skipped/Only,x\n",
        vault.id);
    ASSERT_TRUE(preview);
    const auto applied = apply_host_import(service, *preview, true);
    ASSERT_TRUE(applied) << applied.error().message();
    EXPECT_EQ(applied->hosts_added, 2u);
    EXPECT_EQ(applied->groups_created, 1u);  // only Web; PROD is stored and Skipped is unused
    const AppData data = load();
    ASSERT_EQ(data.groups.size(), 2u);
    EXPECT_EQ(data.groups[1].name, "Web");
    EXPECT_EQ(data.groups[1].parent_id, prod.id);
    EXPECT_EQ(data.hosts[1].group_id, prod.id);
    EXPECT_EQ(data.hosts[2].group_id, data.groups[1].id);
    // The stored spelling "Prod" replaces the "PROD" of the row, while "db" has no stored match
    // and becomes a new tag.
    EXPECT_EQ(data.hosts[1].tags, (std::vector<std::string>{"Prod", "db"}));
    EXPECT_EQ(data.hosts[2].tags, std::vector<std::string>{"Prod"});
    ASSERT_EQ(data.tags.size(), 2u);
    EXPECT_EQ(data.tags[1].name, "db");
    EXPECT_EQ(data.vaults.size(), 1u);
}

TEST_F(ApplyImport, EverythingSkippedStillMakesTheTargetVault) {
    const auto other = vorlinth_domain::Uuid::new_v4();
    // The row aims at a vault id that the file does not hold, yet "Web" still counts as a
    // collision with the "web" of the first vault. The vault is created all the same, but the
    // unused group "New" is not.
    const auto preview = parse_hosts_csv("name,address,port,username,group\nWeb,a,22,u,New\n", other);
    const auto applied = apply_host_import(service, *preview, true);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->hosts_added, 0u);
    EXPECT_EQ(applied->groups_created, 0u);
    const AppData data = load();
    ASSERT_EQ(data.vaults.size(), 2u);
    EXPECT_EQ(data.vaults[1].id, other);
    EXPECT_EQ(data.vaults[1].name, "Personal");
    EXPECT_EQ(data.groups.size(), 1u);
}

TEST_F(ApplyImport, OpenSshJumpsToStoredHostsAreRelinked) {
    // The preview has its own "web" with its own id, and "app" jumps to that one. Since "web" is
    // skipped, the jump must be pointed at the stored host's id, or it would name a host that was
    // never saved.
    const auto preview = parse_openssh_config(
        "Host web\n User ops\n IdentityFile unused\n"
        "Host app\n User ops\n IdentityFile k\n ProxyJump web\n",
        vault.id, std::nullopt);
    ASSERT_TRUE(preview);
    const std::string before = file_bytes();
    EXPECT_EQ(apply_import_records(service, *preview, false).error().kind(), ExchangeError::Kind::ReplaceRequired);
    EXPECT_EQ(file_bytes(), before);

    const auto applied = apply_import_records(service, *preview, true);
    ASSERT_TRUE(applied) << applied.error().message();
    EXPECT_EQ(applied->hosts_added, 1u);
    // Only the key of "app" becomes an identity; the one belonging to the skipped "web" is dropped
    // with it.
    EXPECT_EQ(applied->identities_added, 1u);
    const AppData data = load();
    ASSERT_EQ(data.hosts.size(), 2u);
    EXPECT_EQ(data.hosts[1].jump_host_ids, std::vector{stored.id});
    ASSERT_EQ(data.identities.size(), 1u);
    EXPECT_EQ(data.identities[0].name, "Imported app");
    EXPECT_EQ(data.hosts[1].identity_id, data.identities[0].id);
}

}  // namespace
