#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/keys/managed_key_error.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Removing a record together with what it keeps outside the data file, for
// both programs: a host's password and proxy password, a group's proxy
// password, an identity's password, passphrase or vault token and the key
// files the program wrote for it. The credential store's entries are named
// by the record's id, so no other record refers to them; an identity that a
// host or group still uses is refused by the vault and keeps its entries.
// Each program words the failure itself, so the error is the refusing
// library's own.
namespace vorlinth_sessions {

using RecordRemovalError =
    std::variant<vorlinth_vault_service::VaultError, vorlinth_secrets::SecretStoreError, vorlinth_ssh::ManagedKeyError>;

// How a credential store that cannot be reached at all (no session bus, or
// no Secret Service on it) is taken. The console stops, so that a script
// learns of it; the desktop, which keeps working without a store (its hosts
// then ask for their passwords), goes on: such a store holds nothing this
// machine can reach, and refusing would leave the record beyond removal.
enum class UnreachableStore : std::uint8_t { Refuse, HoldsNothing };

// The entries each kind of record owns, in the order they are removed.
std::vector<std::string> host_secret_accounts(const vorlinth_domain::Uuid& host);
std::vector<std::string> group_secret_accounts(const vorlinth_domain::Uuid& group);
std::vector<std::string> identity_secret_accounts(const vorlinth_domain::Uuid& identity);

// Deletes every entry of `accounts` (a missing one counts as deleted), all
// of them tried; the first failure, unless it is an unreachable store taken
// as holding nothing.
std::expected<void, vorlinth_secrets::SecretStoreError> delete_record_secrets(vorlinth_secrets::SecretStore& store,
                                                                              const std::vector<std::string>& accounts,
                                                                              UnreachableStore unreachable);

// Finds the host, deletes its entries and then the host. A store that fails
// leaves the host in place, so no entry outlives its host; a data file that
// then refuses the removal leaves the host without its stored passwords.
std::expected<vorlinth_domain::Host, RecordRemovalError> remove_host(const vorlinth_vault_service::VaultService& vault,
                                                                     vorlinth_secrets::SecretStore& store,
                                                                     std::string_view reference,
                                                                     UnreachableStore unreachable);

// Removes the identity, then its entries and, when the program wrote its key
// files into `managed_keys_dir` itself, those files. For an identity that
// can hold a secret (a password, a key's passphrase unless the key is known
// to be unencrypted, a Vault token) a store that fails is found before
// anything goes: the identity stays rather than an entry no identity names.
// Of the others nothing is stored, and a store that cannot be used holds
// nothing of them.
std::expected<vorlinth_domain::Identity, RecordRemovalError> remove_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    std::string_view reference, const std::optional<std::filesystem::path>& managed_keys_dir,
    UnreachableStore unreachable);

}  // namespace vorlinth_sessions
