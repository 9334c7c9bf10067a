/*
 * Runs the service's identity operations against a vault file and checks both the returned result
 * and what the file holds afterwards. Most tests fill an IdentitySeed, adjust its data, write it
 * with seed() and then call the service; adjustments made after seed() would not reach the file.
 * Refusals are checked by their exact error or its kind, and in several tests by the file's bytes
 * or identity count staying the same. The seed's two vaults separate rules that hold within one
 * vault from lookups that cross vaults.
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
using seeded_vault::make_identity;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;
using seeded_vault::uuid_forms;

SshKeyMetadata ed25519_key() {
    return {"ssh-ed25519", "SHA256:" + std::string(43, 'Q'), "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIE", false, true};
}

// Only the key identity varies between callers, since the tests are about which identity may stand
// behind an issuer.
VaultIssuer issuer_for(const Uuid& key_identity_id) {
    return {key_identity_id, "https://vault.example.net", "ssh", "admin", "1h", std::nullopt};
}

// Starts from the record make_identity gives and overwrites its kind and key directly, without a
// create operation of the service.
Identity private_key_identity(const Uuid& vault_id, std::string name) {
    Identity identity = make_identity(vault_id, std::move(name));
    identity.kind = IdentityKind{IdentityKind::PrivateKey{"/home/me/.ssh/id_ed25519"}};
    identity.key = ed25519_key();
    return identity;
}

// Two vaults; the first holds the password identity "web" and a private-key
// identity "deploy key", the second a private-key identity "team key".
struct IdentitySeed {
    AppData data;
    IdentitySeed() {
        // The order counts: vaults[0] is the one new identities are expected to land in.
        data.vaults = {make_vault("Personal"), make_vault("Team")};
        data.identities = {make_identity(data.vaults[0].id, "web"),
                           private_key_identity(data.vaults[0].id, "deploy key"),
                           private_key_identity(data.vaults[1].id, "team key")};
    }
    // The accessors return references by position into data.identities. Inserting in front shifts
    // what they name and can leave earlier references dangling, so copy the identity first.
    const Identity& web() const { return data.identities[0]; }
    const Identity& deploy_key() const { return data.identities[1]; }
    const Identity& team_key() const { return data.identities[2]; }
};

TEST(IdentityCreate, EveryKindIsStoredInTheDefaultVaultAsReturned) {
    SeededVault vault;
    IdentitySeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    // Keeps the results in call order, because the loop below pairs each one with its place in the
    // stored list.
    std::vector<VaultResult<Identity>> created;
    created.push_back(service.create_password_identity(" db ", std::string(" root ")));
    created.push_back(service.create_private_key_identity("key", std::nullopt, "/k", ed25519_key()));
    created.push_back(service.create_windows_hello_identity("hello", std::nullopt, "hello-key", ed25519_key()));
    created.push_back(service.create_agent_identity("agent", std::nullopt, SshAgentBackend::OpenSsh,
                                                    " SHA256:" + std::string(43, 'A') + " "));
    // The deploy key is a private-key identity of the first vault, the same vault the certificate
    // goes to.
    created.push_back(
        service.create_vault_certificate_identity("cert", std::nullopt, issuer_for(seed.deploy_key().id)));
    created.push_back(service.create_certificate_identity("file cert", std::nullopt, "/k/id", "/k/id-cert.pub"));

    const AppData after = vault.load();
    // Fatal, because the loop indexes by this size: three seeded and six created identities make
    // nine.
    ASSERT_EQ(after.identities.size(), seed.data.identities.size() + created.size());
    for (std::size_t i = 0; i < created.size(); ++i) {
        ASSERT_TRUE(created[i].has_value()) << i << ": " << created[i].error().message();
        EXPECT_EQ(created[i]->vault_id, seed.data.vaults[0].id);
        // New identities are appended, so created[0] is at index 3 and created[5] at index 8.
        EXPECT_EQ(after.identities[seed.data.identities.size() + i], *created[i]) << i;
    }
    // Blanks around the name are trimmed before it is stored, and so are those around the agent
    // fingerprint below.
    EXPECT_EQ(created[0]->name, "db");
    EXPECT_EQ(created[3]->agent_identity_fingerprint, "SHA256:" + std::string(43, 'A'));
    EXPECT_EQ(created[5]->kind, (IdentityKind{IdentityKind::Certificate{"/k/id", "/k/id-cert.pub"}}));

    // Both paths are required; nothing is stored without them.
    auto no_key = service.create_certificate_identity("c2", std::nullopt, " ", "/k/c");
    // A path of one blank is refused with the same message as an empty one.
    ASSERT_FALSE(no_key.has_value());
    EXPECT_EQ(no_key.error().message(), ValidationError::empty("private key path").message());
    auto no_cert = service.create_certificate_identity("c2", std::nullopt, "/k/c", "");
    ASSERT_FALSE(no_cert.has_value());
    EXPECT_EQ(no_cert.error().message(), ValidationError::empty("certificate path").message());
    EXPECT_EQ(vault.load().identities.size(), after.identities.size());
}

TEST(IdentityCreate, NameIsUniquePerVaultIgnoringAsciiCaseOnly) {
    SeededVault vault;
    IdentitySeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    // The error keeps the name as passed in, blanks and all.
    const auto taken = service.create_password_identity("  Web  ", std::nullopt);
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error(), VaultError::duplicate_identity("  Web  "));
    // The duplicate is reported before the constructor would reject the name.
    const auto taken_and_bad = service.create_agent_identity("WEB", std::nullopt, SshAgentBackend::Auto, "bad");
    ASSERT_FALSE(taken_and_bad.has_value());
    EXPECT_EQ(taken_and_bad.error().kind(), VaultError::Kind::DuplicateIdentity);
    // Compared before the creations below, which do change the file.
    EXPECT_EQ(vault.bytes(), before);

    // "team key" lives in the other vault only.
    EXPECT_TRUE(service.create_password_identity("Team Key", std::nullopt).has_value());
    // These are the UTF-8 bytes of Ä and, in the next line, ä. They differ in case only outside
    // ASCII, so both names fit in one vault. The first must be stored, or accepting the second
    // would prove nothing.
    ASSERT_TRUE(service.create_password_identity("\xC3\x84", std::nullopt).has_value());
    EXPECT_TRUE(service.create_password_identity("\xC3\xA4", std::nullopt).has_value());
}

// Nothing is seeded here, so the service meets a file without vaults.
TEST(IdentityCreate, OnAFileWithoutVaultsKeepsPersonalEvenWhenTheIdentityFails) {
    SeededVault vault;
    const auto failed = vault.service().create_password_identity(std::string(81, 'n'), std::nullopt);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), VaultError(ValidationError(ValidationError::Kind::InvalidIdentityProfile)));
    // The vault was written although the identity was refused: a failed creation can still change
    // the file.
    const AppData data = vault.load();
    ASSERT_EQ(data.vaults.size(), 1u);
    EXPECT_EQ(data.vaults[0].name, "Personal");
    EXPECT_TRUE(data.identities.empty());
}

TEST(IdentityCreate, AnIssuedCertificateNeedsAKeyIdentityOfItsOwnVault) {
    SeededVault vault;
    IdentitySeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    // The team key has the right kind but lives in the second vault, so it is reported as not
    // found.
    const auto elsewhere =
        service.create_vault_certificate_identity("c1", std::nullopt, issuer_for(seed.team_key().id));
    ASSERT_FALSE(elsewhere.has_value());
    EXPECT_EQ(elsewhere.error(), VaultError(StorageError::not_found("identity")));

    // The other way round: "web" is in the right vault but is a password identity, which is a
    // validation error and not a missing one.
    const auto not_a_key = service.create_vault_certificate_identity("c2", std::nullopt, issuer_for(seed.web().id));
    ASSERT_FALSE(not_a_key.has_value());
    EXPECT_EQ(not_a_key.error(), VaultError(ValidationError(ValidationError::Kind::InvalidIdentityProfile)));
}

TEST(IdentityReference, ResolvesByEveryIdFormOrUntrimmedNameFirstStoredWinning) {
    SeededVault vault;
    IdentitySeed seed;
    // Copies, because the insertion below moves everything one place on; seed.deploy_key() would
    // then return "web".
    const Identity web = seed.web();
    const Identity deploy_key = seed.deploy_key();
    const Identity team_key = seed.team_key();
    // An identity named with the text of a later identity's id, stored first.
    const Identity impostor = make_identity(seed.data.vaults[1].id, deploy_key.id.hyphenated());
    seed.data.identities.insert(seed.data.identities.begin(), impostor);
    vault.seed(seed.data);
    const auto& service = vault.service();

    // The team key is in the second vault, so this also shows that a lookup is not limited to the
    // default vault.
    for (const std::string& form : uuid_forms(team_key.id)) {
        const auto found = service.find_identity(form);
        ASSERT_TRUE(found.has_value()) << form;
        EXPECT_EQ(found->id, team_key.id) << form;
    }
    // The impostor at index 0 matches by name, the deploy key at index 2 by id. Stored order
    // decides, with no preference for the id.
    EXPECT_EQ(service.find_identity(deploy_key.id.hyphenated())->id, impostor.id);
    EXPECT_EQ(service.find_identity("WEB")->id, web.id);
    // The reference is compared with its blanks, unlike a new name, which is trimmed.
    const auto blank = service.find_identity(" web");
    ASSERT_FALSE(blank.has_value());
    EXPECT_EQ(blank.error(), VaultError(StorageError::not_found("identity")));
}

TEST(IdentityUpdate, ChangesOnlyNameAndUserName) {
    SeededVault vault;
    IdentitySeed seed;
    // Gets a user name first, so that the update has one to clear.
    Identity keyed = seed.deploy_key();
    keyed.username = "root";
    seed.data.identities[1] = keyed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    // The new name differs from the old one only in ASCII case, so an identity does not count as a
    // duplicate of itself.
    const auto renamed = service.update_identity("deploy key", " Deploy Key ", std::nullopt);
    ASSERT_TRUE(renamed.has_value()) << renamed.error().message();
    Identity expected = keyed;
    expected.name = "Deploy Key";
    expected.username.reset();  // not given clears it
    // Comparing the whole record shows that id, vault, kind and key are untouched.
    EXPECT_EQ(*renamed, expected);
    EXPECT_EQ(vault.load().identities[1], expected);

    const auto taken = service.update_identity("Deploy Key", " WEB ", std::nullopt);
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error(), VaultError::duplicate_identity("WEB"));  // trimmed on update

    const auto blank = service.update_identity("web", " ", std::nullopt);
    ASSERT_FALSE(blank.has_value());
    EXPECT_EQ(blank.error().kind(), VaultError::Kind::Validation);
}

TEST(IdentityDelete, RefusesAnIdentityThatAGroupOrHostNamesAndKeepsIssuersOutOfIt) {
    SeededVault vault;
    IdentitySeed seed;
    const Uuid vault_id = seed.data.vaults[0].id;
    Group group = make_group(vault_id, "ops");
    // The group refers to "web" through its identity_id, while the host below refers to the deploy
    // key through its authentication; either is enough to refuse a deletion.
    group.identity_id = seed.web().id;
    seed.data.groups.push_back(group);
    Host host = make_host(vault_id, "app");
    host.authentication = HostAuthentication{HostAuthentication::StoredIdentity{seed.deploy_key().id}};
    seed.data.hosts.push_back(host);
    Identity cert = make_identity(vault_id, "cert");
    // This certificate sits in the first vault with a key of the second, a pair the create
    // operation refuses, so it is put into the seed directly.
    cert.kind = IdentityKind{IdentityKind::VaultCertificate{issuer_for(seed.team_key().id)}};
    seed.data.identities.push_back(cert);
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    for (const std::string ref : {"web", "deploy key"}) {
        const auto refused = service.delete_identity(ref);
        ASSERT_FALSE(refused.has_value()) << ref;
        EXPECT_EQ(refused.error(), VaultError(StorageError::in_use("identity"))) << ref;
    }
    EXPECT_EQ(vault.bytes(), before);

    // Serving only as an issuer's key does not keep an identity.
    const auto removed = service.delete_identity("TEAM KEY");
    // Deletion finds the name whatever its ASCII case and returns the removed identity. The
    // certificate that names it as issuer key stays, leaving three of four.
    ASSERT_TRUE(removed.has_value()) << removed.error().message();
    EXPECT_EQ(*removed, seed.team_key());
    EXPECT_EQ(vault.load().identities.size(), seed.data.identities.size() - 1);
}

}  // namespace
}  // namespace vorlinth_vault_service
