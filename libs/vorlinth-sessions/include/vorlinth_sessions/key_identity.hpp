#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// A private key becoming a stored identity, for both programs: the console's
// identity commands and the desktop's key import, generation and the host
// editor's key file. Each program words the failure itself, so the error is
// the refusing library's own.
namespace vorlinth_sessions {

// What a key that is ready on disk becomes.
struct KeyIdentityRegistration {
    std::string name;
    std::optional<std::string> username;
    std::filesystem::path key_path;
    vorlinth_ssh::ManagedKeyInfo info;
    // The managed keys folder when the program wrote the pair there itself:
    // the identity is marked managed and a failed registration deletes the
    // pair. None for the user's own file registered where it lies, which is
    // never changed, moved or deleted.
    std::optional<std::filesystem::path> managed_keys_dir;
};

// The vault refused the metadata or the identity, or the credential store
// refused the passphrase.
using KeyIdentityError = std::variant<vorlinth_vault_service::VaultError, vorlinth_secrets::SecretStoreError>;

// Stores the identity and, when one is given, keeps `passphrase` under the
// identity's passphrase account. Whatever step fails, the steps before it are
// undone: a managed pair goes, and so does the identity when the passphrase
// cannot be stored, so no key file or identity outlives a failed
// registration (a failing undo itself is not reported).
std::expected<vorlinth_domain::Identity, KeyIdentityError> register_key_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    KeyIdentityRegistration key, const std::optional<vorlinth_ssh::SecretString>& passphrase);

}  // namespace vorlinth_sessions
