#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "run/command_error.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_cli {

// What a key that was just written into the managed keys folder becomes.
struct ManagedKeyRegistration {
    std::string name;
    std::optional<std::string> username;
    std::filesystem::path key_path;
    vorlinth_ssh::ManagedKeyInfo info;
};

// Stores the identity of a freshly written managed key and, when there is
// one, its passphrase. Whatever step fails, the steps before it are undone:
// the key files go, and so does the identity when the passphrase cannot be
// stored, so no key file or secret outlives a failed registration.
std::expected<vorlinth_domain::Identity, CommandError> register_managed_key_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const std::filesystem::path& keys_dir, ManagedKeyRegistration key,
    const std::optional<vorlinth_ssh::SecretString>& passphrase);

}  // namespace vorlinth_cli
