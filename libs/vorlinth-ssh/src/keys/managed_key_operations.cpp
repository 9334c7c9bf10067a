#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {
namespace {

std::expected<std::filesystem::path, ManagedKeyError> canonical_folder(const std::filesystem::path& folder) {
    std::error_code error;
    auto resolved = std::filesystem::canonical(folder, error);
    if (error) return std::unexpected(ManagedKeyError::io_failure(IoError::from_code(error)));
    return resolved;
}

}  // namespace

std::expected<ManagedKeyInfo, ManagedKeyError> generate_managed_key(const std::filesystem::path& path,
                                                                    KeyAlgorithm algorithm, std::string_view name,
                                                                    const std::optional<SecretString>& passphrase) {
    if (passphrase && passphrase->empty()) return std::unexpected(ManagedKeyError::empty_passphrase());
    auto key = PrivateKey::generate(algorithm);
    if (!key) return std::unexpected(ManagedKeyError::invalid_key(key.error().message()));
    key->set_comment(managed_key_comment(name));
    return write_managed_key_pair(path, *key, passphrase);
}

std::expected<ManagedKeyInfo, ManagedKeyError> import_managed_key(const std::filesystem::path& source,
                                                                  const std::filesystem::path& path,
                                                                  std::string_view name,
                                                                  const std::optional<SecretString>& passphrase) {
    auto loaded = read_private_key(source, passphrase);
    if (!loaded) return std::unexpected(loaded.error());
    loaded->key.set_comment(managed_key_comment(name));
    return write_managed_key_pair(path, loaded->key, passphrase);
}

std::expected<void, ManagedKeyError> remove_managed_key_files(const std::filesystem::path& keys_dir,
                                                              const std::filesystem::path& path) {
    auto managed = canonical_folder(keys_dir);
    if (!managed) return std::unexpected(managed.error());
    if (!path.has_parent_path() || path.filename().empty())
        return std::unexpected(ManagedKeyError::outside_key_directory(path));
    auto parent = canonical_folder(path.parent_path());
    if (!parent) return std::unexpected(parent.error());
    if (*parent != *managed) return std::unexpected(ManagedKeyError::outside_key_directory(path));
    if (auto removed = remove_key_file(path); !removed) return removed;
    return remove_key_file(public_key_path(path));
}

}  // namespace vorlinth_ssh
