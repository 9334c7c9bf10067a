/*
 * Removes hosts and identities from the vault together with their stored secrets and, for an
 * identity, its managed key files. Account names derive from the record's id, so the lookup comes
 * first. The order then differs: a host loses its secrets before its record, an identity its
 * record before its secrets, after a test read of the store. The caller's UnreachableStore value
 * decides whether an unavailable store counts as an error or as empty.
 */
#include "vorlinth_sessions/record_removal.hpp"

#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_sessions {
namespace {

using vorlinth_domain::IdentityKind;
using vorlinth_secrets::SecretStoreError;

// Only the Unavailable kind can be excused; other store errors count whatever the caller chose.
bool holds_nothing(const SecretStoreError& error, UnreachableStore unreachable) {
    return unreachable == UnreachableStore::HoldsNothing && error.kind() == SecretStoreError::Kind::Unavailable;
}

// A password, a key's passphrase (unless the key is known to be
// unencrypted) or a Vault token; an agent or Windows Hello key keeps none.
bool kind_can_hold_secret(const vorlinth_domain::Identity& identity) {
    // A private key without key details counts as possibly encrypted, so its passphrase entry is
    // not overlooked.
    if (identity.kind.is<IdentityKind::PrivateKey>()) return !identity.key || identity.key->encrypted;
    return identity.kind.is<IdentityKind::Password>() || identity.kind.is<IdentityKind::Certificate>() ||
           identity.kind.is<IdentityKind::VaultCertificate>();
}

}  // namespace

std::vector<std::string> host_secret_accounts(const vorlinth_domain::Uuid& host) {
    return {vorlinth_secrets::host_password_account(host), vorlinth_secrets::host_proxy_password_account(host)};
}

std::vector<std::string> group_secret_accounts(const vorlinth_domain::Uuid& group) {
    return {vorlinth_secrets::group_proxy_password_account(group)};
}

// Lists the accounts of every kind of secret, whatever the identity's kind; the passphrase account
// comes first and serves remove_identity as its test read.
std::vector<std::string> identity_secret_accounts(const vorlinth_domain::Uuid& identity) {
    return {vorlinth_secrets::identity_passphrase_account(identity),
            vorlinth_secrets::identity_password_account(identity),
            vorlinth_secrets::identity_vault_token_account(identity)};
}

std::expected<void, SecretStoreError> delete_record_secrets(vorlinth_secrets::SecretStore& store,
                                                            const std::vector<std::string>& accounts,
                                                            UnreachableStore unreachable) {
    // The loop goes on after a failure so that one bad entry doesn't keep the others stored; the
    // first error that counts is reported at the end.
    std::optional<SecretStoreError> first;
    for (const auto& account : accounts) {
        auto deleted = store.delete_secret(account);
        if (!deleted && !first && !holds_nothing(deleted.error(), unreachable)) first = std::move(deleted.error());
    }
    if (first) return std::unexpected(std::move(*first));
    return {};
}

std::expected<vorlinth_domain::Host, RecordRemovalError> remove_host(const vorlinth_vault_service::VaultService& vault,
                                                                     vorlinth_secrets::SecretStore& store,
                                                                     std::string_view reference,
                                                                     UnreachableStore unreachable) {
    auto host = vault.find_host_by_reference(reference);
    if (!host) return std::unexpected(std::move(host.error()));
    // The secrets go first: if the store fails, the host is still in the vault and can be found by
    // the same reference again.
    if (auto removed = delete_record_secrets(store, host_secret_accounts(host->id), unreachable); !removed)
        return std::unexpected(std::move(removed.error()));
    if (auto deleted = vault.delete_host(host->id.hyphenated()); !deleted)
        return std::unexpected(std::move(deleted.error()));
    return std::move(*host);
}

std::expected<vorlinth_domain::Identity, RecordRemovalError> remove_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    std::string_view reference, const std::optional<std::filesystem::path>& managed_keys_dir,
    UnreachableStore unreachable) {
    auto found = vault.find_identity(reference);
    if (!found) return std::unexpected(std::move(found.error()));
    const bool holds_secret = kind_can_hold_secret(*found);
    const auto accounts = identity_secret_accounts(found->id);
    if (holds_secret) {
        // The value read is ignored; the read only shows whether the store answers. A failure here
        // returns while the record is still whole, before the deletion below that can't be taken
        // back.
        if (auto reached = store.read_secret(accounts.front()); !reached && !holds_nothing(reached.error(), unreachable))
            return std::unexpected(std::move(reached.error()));
    }
    // From here on the record is gone, so a later error means that a secret or key file may be
    // left over, not that the identity still exists.
    auto identity = vault.delete_identity(found->id.hyphenated());
    if (!identity) return std::unexpected(std::move(identity.error()));
    // Of a kind that stores nothing no entry can be left behind, whatever
    // the store answers.
    if (auto removed = delete_record_secrets(store, accounts, unreachable); !removed && holds_secret)
        return std::unexpected(std::move(removed.error()));
    // Only key files the program wrote itself are ever deleted.
    const auto* key = identity->kind.get_if<IdentityKind::PrivateKey>();
    // Without a managed keys directory, or for a key not marked as managed, the files stay on
    // disk.
    if (managed_keys_dir && key != nullptr && identity->key && identity->key->managed) {
        if (auto files = vorlinth_ssh::remove_managed_key_files(*managed_keys_dir, key->path); !files)
            return std::unexpected(std::move(files.error()));
    }
    return std::move(*identity);
}

}  // namespace vorlinth_sessions
