// Removing records with what they keep outside the data file: a host's and
// an identity's credential-store entries, a managed key's files, and a store
// that refuses or cannot be reached at all.
#include "vorlinth_sessions/record_removal.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "../../vorlinth-secrets/tests/memory_secret_store.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_sessions/key_identity.hpp"

namespace vorlinth_sessions {
namespace {

using vorlinth_secrets::SecretStoreError;
using vorlinth_secrets::testing::MemorySecretStore;
using vorlinth_vault_service::VaultService;

// A vault file in a temporary directory with an in-memory credential store beside it. The
// directory is declared first, so it exists before the vault opens its file there and is destroyed
// after the vault.
struct RemovalData {
    test_support::TempDir dir{"vorlinth-record-removal"};
    VaultService vault = VaultService::open(dir.path() / "vault.json");
    MemorySecretStore store;

    vorlinth_domain::Host host(const std::string& name) {
        auto made = vault.create_host_in_default_vault(name, name + ".example", 22, "ops", std::nullopt);
        EXPECT_TRUE(made) << made.error().message();
        return *made;
    }
    // Looks the record up by its full id, so the answer does not depend on names.
    bool holds_host(const vorlinth_domain::Uuid& id) const { return vault.find_host_by_reference(id.hyphenated()).has_value(); }
    bool holds_identity(const vorlinth_domain::Uuid& id) const { return vault.find_identity(id.hyphenated()).has_value(); }
};

TEST(RecordRemoval, AHostTakesItsPasswordAndProxyPasswordAndNothingElse) {
    RemovalData d;
    const auto doomed = d.host("web");
    const auto kept = d.host("db");
    // Both hosts get the same two kinds of entry under accounts made from their own ids, so a
    // removal that reached past its host would show in the other's entries.
    for (const auto& id : {doomed.id, kept.id}) {
        d.store.entries[vorlinth_secrets::host_password_account(id)] = "pw";
        d.store.entries[vorlinth_secrets::host_proxy_password_account(id)] = "proxy";
    }
    // The host is named by its label here and by its id in later tests; both reach the same
    // record. The removed record is returned, which lets the caller tell which one it was.
    const auto removed = remove_host(d.vault, d.store, "web", UnreachableStore::Refuse);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->id, doomed.id);
    EXPECT_FALSE(d.holds_host(doomed.id));
    // Four entries were stored and the two of "web" are gone.
    EXPECT_EQ(d.store.entries.size(), 2u);
    EXPECT_TRUE(d.store.entries.contains(vorlinth_secrets::host_password_account(kept.id)));
    EXPECT_TRUE(d.store.entries.contains(vorlinth_secrets::host_proxy_password_account(kept.id)));

    // The name no longer leads to a record, so the error comes from the vault and not from the
    // credential store.
    const auto missing = remove_host(d.vault, d.store, "web", UnreachableStore::Refuse);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<vorlinth_vault_service::VaultError>(missing.error()));
}

TEST(RecordRemoval, AStoreThatFailsKeepsTheHostUnlessItCannotBeReachedAndHoldsNothing) {
    struct Case {
        SecretStoreError::Kind kind;
        UnreachableStore unreachable;
        bool removed;
    };
    // Both conditions are needed for the host to go: the store is Unavailable and the caller chose
    // HoldsNothing. A store that answers with a Keyring failure keeps the host whatever the caller
    // chose, since its entry would otherwise be left without a record.
    const Case cases[] = {
        {SecretStoreError::Kind::Keyring, UnreachableStore::Refuse, false},
        {SecretStoreError::Kind::Keyring, UnreachableStore::HoldsNothing, false},
        {SecretStoreError::Kind::Unavailable, UnreachableStore::Refuse, false},
        {SecretStoreError::Kind::Unavailable, UnreachableStore::HoldsNothing, true},
    };
    for (const Case& c : cases) {
        RemovalData d;
        const auto host = d.host("web");
        d.store.entries[vorlinth_secrets::host_password_account(host.id)] = "pw";
        d.store.fail_with = "locked";
        d.store.fail_kind = c.kind;
        const auto removed = remove_host(d.vault, d.store, host.id.hyphenated(), c.unreachable);
        EXPECT_EQ(removed.has_value(), c.removed) << static_cast<int>(c.kind) << static_cast<int>(c.unreachable);
        // The vault has to agree with the result: after a refusal the host is still there, so the
        // removal can be tried again.
        EXPECT_EQ(d.holds_host(host.id), !c.removed);
        if (!removed) {
            EXPECT_TRUE(std::holds_alternative<SecretStoreError>(removed.error()));
        }
    }
}

TEST(RecordRemoval, AnIdentityTakesEveryEntryItsIdNamesAndItsManagedKeyFiles) {
    RemovalData d;
    const auto password = d.vault.create_password_identity("deploy password", "deploy");
    ASSERT_TRUE(password);
    d.store.entries[vorlinth_secrets::identity_password_account(password->id)] = "pw";

    const auto keys = d.dir.path() / "keys";
    std::filesystem::create_directories(keys);
    const auto key_path = keys / "made_key";
    // Makes a private key file protected by a passphrase and a ".pub" file next to it; both must
    // be gone at the end.
    const auto info = vorlinth_ssh::generate_managed_key(key_path, vorlinth_ssh::KeyAlgorithm::Ed25519, "made",
                                                         vorlinth_ssh::SecretString(std::string("phrase")));
    ASSERT_TRUE(info) << info.error().message();
    // Registering the key also stores its passphrase under the new identity's id, so the test does
    // not add that entry itself.
    const auto key = register_key_identity(d.vault, d.store,
                                           {.name = "made",
                                            .username = std::nullopt,
                                            .key_path = key_path,
                                            .info = *info,
                                            .managed_keys_dir = keys},
                                           vorlinth_ssh::SecretString(std::string("phrase")));
    ASSERT_TRUE(key);
    ASSERT_TRUE(d.store.entries.contains(vorlinth_secrets::identity_passphrase_account(key->id)));
    // This identity refers to the key identity by id and has a token entry of its own, which makes
    // it the third kind of entry to be cleared.
    const auto token = d.vault.create_vault_certificate_identity(
        "signed", "ops",
        {.key_identity_id = key->id, .address = "https://vault.example", .mount = "ssh", .role = "ops", .ttl = "",
         .ca_file = std::nullopt});
    ASSERT_TRUE(token) << token.error().message();
    d.store.entries[vorlinth_secrets::identity_vault_token_account(token->id)] = "token";

    // The certificate identity goes before the key identity it refers to. The managed directory is
    // passed each time, though only the key identity has files there.
    for (const auto& id : {password->id, token->id, key->id})
        ASSERT_TRUE(remove_identity(d.vault, d.store, id.hyphenated(), keys, UnreachableStore::Refuse));
    EXPECT_TRUE(d.store.entries.empty());
    EXPECT_FALSE(std::filesystem::exists(key_path));
    EXPECT_FALSE(std::filesystem::exists(key_path.string() + ".pub"));
}

TEST(RecordRemoval, AnIdentityInUseOrBehindALockedStoreStaysWithItsEntry) {
    RemovalData d;
    const auto identity = d.vault.create_password_identity("deploy password", "deploy");
    ASSERT_TRUE(identity);
    const std::string account = vorlinth_secrets::identity_password_account(identity->id);
    d.store.entries[account] = "pw";
    const auto host = d.host("web");
    // From here on the host logs in with the identity, which is what blocks its removal.
    ASSERT_TRUE(d.vault.set_host_authentication(
        host.id.hyphenated(), {vorlinth_domain::HostAuthentication::StoredIdentity{identity->id}}));

    // The store works at this point, so the refusal comes from the vault alone. The password entry
    // must survive it, or the host would be left with an identity that has no password.
    const auto in_use = remove_identity(d.vault, d.store, identity->id.hyphenated(), std::nullopt,
                                        UnreachableStore::HoldsNothing);
    ASSERT_FALSE(in_use);
    EXPECT_TRUE(std::holds_alternative<vorlinth_vault_service::VaultError>(in_use.error()));
    EXPECT_TRUE(d.holds_identity(identity->id));
    EXPECT_TRUE(d.store.entries.contains(account)) << "a used identity keeps its password";

    // Frees the identity from the host, so the store is the only thing that can still stop the
    // removal.
    ASSERT_TRUE(d.vault.set_host_authentication(host.id.hyphenated(), {vorlinth_domain::HostAuthentication::Password{}}));
    // Only the message is set and fail_kind keeps its default. Even HoldsNothing does not let the
    // removal through, so the identity stays.
    d.store.fail_with = "locked";
    EXPECT_FALSE(remove_identity(d.vault, d.store, identity->id.hyphenated(), std::nullopt,
                                 UnreachableStore::HoldsNothing));
    EXPECT_TRUE(d.holds_identity(identity->id)) << "a locked store is found before anything goes";

    // An agent identity stores nothing: a locked store does not keep it.
    const auto agent =
        d.vault.create_agent_identity("agent", std::nullopt, vorlinth_domain::SshAgentBackend::Auto, std::nullopt);
    ASSERT_TRUE(agent);
    // The store is still failing and Refuse is the stricter choice, so success here shows that the
    // failure does not matter for an identity without entries.
    EXPECT_TRUE(remove_identity(d.vault, d.store, agent->id.hyphenated(), std::nullopt, UnreachableStore::Refuse));
    EXPECT_FALSE(d.holds_identity(agent->id));
}

}  // namespace
}  // namespace vorlinth_sessions
