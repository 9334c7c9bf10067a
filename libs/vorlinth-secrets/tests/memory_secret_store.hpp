#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets::testing {

// An in-memory credential store for the app-lock logic. `fail_with` makes
// every operation fail with an error of `fail_kind`; `on_read` runs before
// each read (to change the entry while an operation is under way).
class MemorySecretStore final : public SecretStore {
public:
    std::map<std::string, std::string> entries;
    std::optional<std::string> fail_with;
    SecretStoreError::Kind fail_kind = SecretStoreError::Kind::Keyring;
    std::function<void(MemorySecretStore&)> on_read;
    int reads = 0;
    int writes = 0;

    std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) override {
        if (fail_with) return std::unexpected(failure());
        ++writes;
        entries[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) override {
        ++reads;
        if (on_read) on_read(*this);
        if (fail_with) return std::unexpected(failure());
        auto found = entries.find(std::string(account));
        if (found == entries.end()) return std::optional<SecretBuffer>();
        return std::optional<SecretBuffer>(SecretBuffer(found->second));
    }
    std::expected<void, SecretStoreError> delete_secret(std::string_view account) override {
        if (fail_with) return std::unexpected(failure());
        entries.erase(std::string(account));
        return {};
    }

private:
    SecretStoreError failure() const {
        return fail_kind == SecretStoreError::Kind::Unavailable ? SecretStoreError::unavailable(*fail_with)
                                                                : SecretStoreError::keyring(*fail_with);
    }
};

}  // namespace vorlinth_secrets::testing
