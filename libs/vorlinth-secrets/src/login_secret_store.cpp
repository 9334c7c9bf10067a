#include "vorlinth_secrets/login_secret_store.hpp"

namespace vorlinth_secrets {

LoginSecretStore::LoginSecretStore(SecretStore& store, UnreachableNotice unreachable)
    : store_(store), unreachable_(std::move(unreachable)) {}

std::expected<void, SecretStoreError> LoginSecretStore::write_secret(std::string_view account,
                                                                     std::string_view secret) {
    return store_.write_secret(account, secret);
}

std::expected<std::optional<SecretBuffer>, SecretStoreError> LoginSecretStore::read_secret(std::string_view account) {
    if (unreachable_seen_.load()) return std::optional<SecretBuffer>();
    auto read = store_.read_secret(account);
    if (read || read.error().kind() != SecretStoreError::Kind::Unavailable) return read;
    // Only the first reader to find it out tells.
    if (!unreachable_seen_.exchange(true) && unreachable_) unreachable_(read.error());
    return std::optional<SecretBuffer>();
}

std::expected<void, SecretStoreError> LoginSecretStore::delete_secret(std::string_view account) {
    return store_.delete_secret(account);
}

}  // namespace vorlinth_secrets
