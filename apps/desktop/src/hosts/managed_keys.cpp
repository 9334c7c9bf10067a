// Private-key identities of the desktop: the order of the steps, the keys
// folder and file names, and what a failed step takes back with it.
#include "vorlinth_desktop/hosts/managed_keys.hpp"

#include <system_error>
#include <variant>

#include "vorlinth_desktop/app/refusal_text.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/key_identity.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_ssh::ManagedKeyError;
using vorlinth_ssh::SecretString;

std::string managed_key_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

std::string managed_key_error_text(const ManagedKeyError& error) {
    return vorlinth_i18n::user_error_text(error);
}

std::string key_identity_error_text(const vorlinth_sessions::KeyIdentityError& error) {
    return refusal_text(error);
}

// A passphrase counts when it is not empty; it is never trimmed.
std::optional<SecretString> managed_key_passphrase(std::string_view passphrase) {
    if (passphrase.empty()) return std::nullopt;
    return SecretString(std::string(passphrase));
}

// The typed key path (trimmed, "~" for the home folder) when it names a
// regular file (links followed), else the missing-file text.
std::expected<std::filesystem::path, std::string> managed_key_source_file(std::string_view key_path) {
    const std::string trimmed = forms::typed_key_path(key_path);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(trimmed, ignored)) return std::filesystem::path(trimmed);
    return std::unexpected(
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "개인 키 파일이 없습니다: {0}", trimmed));
}

// The key file opened, an encrypted one without its passphrase refused in the
// form's own words.
std::expected<vorlinth_ssh::LoadedPrivateKey, std::string> managed_key_read(
    const std::filesystem::path& path, const std::optional<SecretString>& passphrase) {
    auto loaded = vorlinth_ssh::read_private_key(path, passphrase);
    if (loaded) return std::move(*loaded);
    if (loaded.error().kind == vorlinth_ssh::ManagedKeyErrorKind::PassphraseRequired)
        return std::unexpected(managed_key_text("이 키는 암호화되어 있습니다. 패스프레이즈를 입력하세요."));
    return std::unexpected(managed_key_error_text(loaded.error()));
}

// The keys folder made (readable by the owner only when it is new) and a
// fresh file name in it.
std::expected<std::filesystem::path, std::string> new_managed_key_destination(const ManagedKeyContext& context) {
    const auto folder = managed_keys_folder(context.known_hosts_path);
    std::error_code error;
    const bool made = std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected(managed_key_error_text(ManagedKeyError::io_failure(vorlinth_domain::IoError::from_code(error))));
    if (made) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return folder / vorlinth_domain::Uuid::new_v4().hyphenated();
}

// The key under its managed comment, encoded for its files.
std::expected<vorlinth_ssh::EncodedKeyPair, std::string> encode_named_key(vorlinth_ssh::PrivateKey key,
                                                                          std::string_view name,
                                                                          const std::optional<SecretString>& passphrase) {
    key.set_comment(vorlinth_ssh::managed_key_comment(name));
    auto encoded = vorlinth_ssh::encode_managed_key_pair(key, passphrase);
    if (!encoded) return std::unexpected(managed_key_error_text(encoded.error()));
    return std::move(*encoded);
}

// Writes the pair in a fresh file of the keys folder and stores its
// identity; a failure after the write removes the pair again.
std::expected<CreatedKey, std::string> store_managed_pair(const ManagedKeyContext& context,
                                                          const vorlinth_ssh::EncodedKeyPair& pair,
                                                          std::string_view name, std::optional<std::string> username,
                                                          const std::optional<SecretString>& passphrase,
                                                          bool keep_passphrase) {
    if (!context.vault) return std::unexpected(managed_key_text("저장소를 쓸 수 없습니다"));
    auto destination = new_managed_key_destination(context);
    if (!destination) return std::unexpected(std::move(destination.error()));
    auto written = vorlinth_ssh::write_encoded_key_pair(*destination, pair);
    if (!written) return std::unexpected(managed_key_error_text(written.error()));
    std::string public_key = written->public_key;
    auto identity = vorlinth_sessions::register_key_identity(
        *context.vault, *context.secrets,
        {.name = std::string(name),
         .username = std::move(username),
         .key_path = *destination,
         .info = std::move(*written),
         .managed_keys_dir = managed_keys_folder(context.known_hosts_path)},
        keep_passphrase ? passphrase : std::nullopt);
    if (!identity) return std::unexpected(key_identity_error_text(identity.error()));
    return CreatedKey{std::move(*identity), std::move(public_key)};
}

}  // namespace

std::filesystem::path managed_keys_folder(const std::filesystem::path& known_hosts_path) {
    const auto folder = known_hosts_path.parent_path();
    return (folder.empty() ? std::filesystem::path(".") : folder) / "keys";
}

vorlinth_ssh::ManagedKeyError invalid_key_error(const vorlinth_ssh::KeyFormatError& error) {
    return ManagedKeyError::invalid_key(error.message());
}

std::expected<vorlinth_domain::Identity, std::string> import_private_key(const ManagedKeyContext& context,
                                                                         std::string_view name,
                                                                         std::string_view key_path,
                                                                         std::string_view passphrase,
                                                                         std::optional<std::string> username) {
    if (!context.vault) return std::unexpected(managed_key_text("저장소를 쓸 수 없습니다"));
    auto source = managed_key_source_file(key_path);
    if (!source) return std::unexpected(std::move(source.error()));
    const auto secret = managed_key_passphrase(passphrase);
    auto loaded = managed_key_read(*source, secret);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    // The copy is encrypted exactly when a passphrase was given, also when
    // the source was not.
    auto encoded = encode_named_key(std::move(loaded->key), name, secret);
    if (!encoded) return std::unexpected(std::move(encoded.error()));
    auto stored = store_managed_pair(context, *encoded, name, std::move(username), secret, true);
    if (!stored) return std::unexpected(std::move(stored.error()));
    return std::move(stored->identity);
}

KeyGeneration generate_managed_key(const NewKeyForm& form) {
    auto key = vorlinth_ssh::PrivateKey::generate(form.rsa ? vorlinth_ssh::KeyAlgorithm::Rsa4096
                                                           : vorlinth_ssh::KeyAlgorithm::Ed25519);
    if (!key) return std::unexpected(managed_key_error_text(invalid_key_error(key.error())));
    return encode_named_key(std::move(*key), form.name, managed_key_passphrase(form.passphrase));
}

std::expected<CreatedKey, std::string> store_generated_key(const ManagedKeyContext& context,
                                                           const vorlinth_ssh::EncodedKeyPair& pair,
                                                           std::string_view name, std::optional<std::string> username,
                                                           std::string_view passphrase, bool keep_passphrase) {
    // Without the keep switch the passphrase only encrypted the file.
    return store_managed_pair(context, pair, name, std::move(username), managed_key_passphrase(passphrase),
                              keep_passphrase);
}

std::expected<CreatedKey, std::string> create_managed_key_identity(const ManagedKeyContext& context,
                                                                   const NewKeyForm& form,
                                                                   std::optional<std::string> username,
                                                                   bool keep_passphrase) {
    if (!context.vault) return std::unexpected(managed_key_text("저장소를 쓸 수 없습니다"));
    if (vorlinth_domain::trim_ws(form.name).empty()) return std::unexpected(managed_key_text("키 이름을 입력하세요."));
    auto generated = generate_managed_key(form);
    if (!generated) return std::unexpected(std::move(generated.error()));
    return store_generated_key(context, *generated, form.name, std::move(username), form.passphrase, keep_passphrase);
}

KeyFileRead read_private_key_file(std::string_view key_path, std::string_view passphrase) {
    auto path = managed_key_source_file(key_path);
    if (!path) return std::unexpected(std::move(path.error()));
    auto loaded = managed_key_read(*path, managed_key_passphrase(passphrase));
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    return ReadKeyFile{std::move(*path), std::move(*loaded)};
}

std::expected<vorlinth_domain::Identity, std::string> register_read_key_file(
    const std::optional<vorlinth_vault_service::VaultService>& vault, vorlinth_secrets::SecretStore& secrets,
    bool keep_passphrase, std::string_view name, const ReadKeyFile& read, std::string_view passphrase,
    std::optional<std::string> username) {
    if (!vault) return std::unexpected(managed_key_text("저장소를 쓸 수 없습니다"));
    const auto& key = read.loaded.key;
    auto identity = vorlinth_sessions::register_key_identity(
        *vault, secrets,
        {.name = std::string(name),
         .username = std::move(username),
         .key_path = read.path,
         .info = {.algorithm = key.algorithm(),
                  .fingerprint = key.public_key().fingerprint(),
                  .public_key = key.public_key_line(),
                  .encrypted = read.loaded.encrypted},
         .managed_keys_dir = std::nullopt},
        keep_passphrase ? managed_key_passphrase(passphrase) : std::nullopt);
    if (!identity) return std::unexpected(key_identity_error_text(identity.error()));
    return std::move(*identity);
}

std::expected<vorlinth_domain::Identity, std::string> register_private_key_file(
    const std::optional<vorlinth_vault_service::VaultService>& vault, vorlinth_secrets::SecretStore& secrets,
    bool keep_passphrase, std::string_view name, std::string_view key_path, std::string_view passphrase,
    std::optional<std::string> username) {
    if (!vault) return std::unexpected(managed_key_text("저장소를 쓸 수 없습니다"));
    auto read = read_private_key_file(key_path, passphrase);
    if (!read) return std::unexpected(std::move(read.error()));
    return register_read_key_file(vault, secrets, keep_passphrase, name, *read, passphrase, std::move(username));
}

}  // namespace vorlinth_desktop
