#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "test_support/gate.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets::testing {

// An in-memory credential store that answers only once the test lets it
// (`answer`): a keyring asking the person something nobody has answered
// yet. Safe from any thread, for callers that ask it off their own.
class HeldSecretStore final : public SecretStore {
public:
    std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) override {
        answer.pass();
        std::lock_guard lock(mutex_);
        entries_[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) override {
        answer.pass();
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(std::string(account));
        if (found == entries_.end()) return std::optional<SecretBuffer>();
        return std::optional<SecretBuffer>(SecretBuffer(found->second));
    }
    std::expected<void, SecretStoreError> delete_secret(std::string_view account) override {
        answer.pass();
        std::lock_guard lock(mutex_);
        entries_.erase(std::string(account));
        return {};
    }
    std::map<std::string, std::string> entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

    test_support::Gate answer;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> entries_;
};

}  // namespace vorlinth_secrets::testing
