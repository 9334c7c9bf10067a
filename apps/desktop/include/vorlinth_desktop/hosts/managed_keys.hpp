#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/keys/managed_key_error.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The desktop's private-key identities: a key file imported into the
// program's own keys folder, a key generated there, or the user's own file
// registered where it lies. Each call runs to its end and returns the result
// or one translated text for the status line; it writes no status itself.
namespace vorlinth_desktop {

class DesktopApp;

// What one key call works with; built by the caller, owns nothing lasting.
struct ManagedKeyContext {
    std::optional<vorlinth_vault_service::VaultService> vault{};
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets{};
    std::filesystem::path known_hosts_path{"known_hosts"};
};

// The app's data file, credential store and known-hosts path.
ManagedKeyContext managed_key_context(DesktopApp& app);

// The "keys" folder beside the known-hosts file ("keys" in the working
// folder when that path names no folder).
std::filesystem::path managed_keys_folder(const std::filesystem::path& known_hosts_path);

// The caller's new-key form: the key's name, its passphrase (none when
// empty) and whether it is RSA 4096 rather than Ed25519.
struct NewKeyForm {
    std::string_view name{};
    std::string_view passphrase{};
    bool rsa = false;
};

struct CreatedKey {
    vorlinth_domain::Identity identity;
    std::string public_key;  // the OpenSSH line, no line end
};

// Copies the key at the trimmed `key_path` into the managed keys folder
// (encrypted exactly when a passphrase is given) and stores its identity and
// passphrase.
std::expected<vorlinth_domain::Identity, std::string> import_private_key(const ManagedKeyContext& context,
                                                                         std::string_view name,
                                                                         std::string_view key_path,
                                                                         std::string_view passphrase,
                                                                         std::optional<std::string> username);

// Generates a key into the managed keys folder and stores its identity; the
// passphrase encrypts the file and is kept only with `keep_passphrase`.
std::expected<CreatedKey, std::string> create_managed_key_identity(const ManagedKeyContext& context,
                                                                   const NewKeyForm& form,
                                                                   std::optional<std::string> username,
                                                                   bool keep_passphrase);

// The two halves of create_managed_key_identity. Generating an RSA 4096 key
// takes seconds and encrypting any key with a passphrase runs its bcrypt
// derivation, so a window runs the first off its frame: the key generated
// under its managed comment and encoded for its files, nothing written or
// stored. The second, in the frame, writes the pair into a fresh file of the
// keys folder and stores its identity, the passphrase kept only with
// `keep_passphrase`.
using KeyGeneration = std::expected<vorlinth_ssh::EncodedKeyPair, std::string>;
KeyGeneration generate_managed_key(const NewKeyForm& form);
std::expected<CreatedKey, std::string> store_generated_key(const ManagedKeyContext& context,
                                                           const vorlinth_ssh::EncodedKeyPair& pair,
                                                           std::string_view name, std::optional<std::string> username,
                                                           std::string_view passphrase, bool keep_passphrase);

// Registers the user's key file at the trimmed `key_path` as it is: nothing
// on disk is created, changed or removed, whatever fails.
std::expected<vorlinth_domain::Identity, std::string> register_private_key_file(
    const std::optional<vorlinth_vault_service::VaultService>& vault, vorlinth_secrets::SecretStore& secrets,
    bool keep_passphrase, std::string_view name, std::string_view key_path, std::string_view passphrase,
    std::optional<std::string> username);

// The user's key file opened where it lies, before anything is stored: its
// trimmed path and the key. Decrypting an OpenSSH key takes a noticeable
// time (its bcrypt derivation), so a window runs this off its frame.
struct ReadKeyFile {
    std::filesystem::path path;
    vorlinth_ssh::LoadedPrivateKey loaded;
};
using KeyFileRead = std::expected<ReadKeyFile, std::string>;
KeyFileRead read_private_key_file(std::string_view key_path, std::string_view passphrase);

// The second half of register_private_key_file: the read key stored as an
// identity, its passphrase kept only with `keep_passphrase`.
std::expected<vorlinth_domain::Identity, std::string> register_read_key_file(
    const std::optional<vorlinth_vault_service::VaultService>& vault, vorlinth_secrets::SecretStore& secrets,
    bool keep_passphrase, std::string_view name, const ReadKeyFile& read, std::string_view passphrase,
    std::optional<std::string> username);

// A key package failure (decoding, encoding, generation) as the key-file
// error InvalidKey with its text.
vorlinth_ssh::ManagedKeyError invalid_key_error(const vorlinth_ssh::KeyFormatError& error);

}  // namespace vorlinth_desktop
