#pragma once

#include <atomic>
#include <functional>

#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {

// The credential store as a login reads it. What a login finds there (a key
// passphrase, a remembered password, a proxy password) only spares the user
// typing it, so a store that cannot be reached at all holds nothing for the
// login: it goes on to ask, or to say that nothing is stored, as it would for
// a missing entry. The first read that finds the store unreachable hands its
// error to `unreachable`, so the program can say so once; later reads do not
// try the store again. Every other failure (a keyring left locked, an entry
// that is no text) stays an error, and writes and deletes are the store's own:
// storing or deleting a secret never pretends to succeed.
class LoginSecretStore final : public SecretStore {
public:
    using UnreachableNotice = std::function<void(const SecretStoreError&)>;

    explicit LoginSecretStore(SecretStore& store, UnreachableNotice unreachable = {});

    // Whether a read has found the store unreachable.
    bool store_unreachable() const { return unreachable_seen_.load(); }

    std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) override;
    std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) override;
    std::expected<void, SecretStoreError> delete_secret(std::string_view account) override;

private:
    SecretStore& store_;
    UnreachableNotice unreachable_;
    std::atomic<bool> unreachable_seen_{false};
};

}  // namespace vorlinth_secrets
