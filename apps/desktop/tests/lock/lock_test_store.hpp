/*
 * Holds secrets in a map from account name to text and serves them through the SecretStore
 * interface, with one extra method that lets a test look at what was stored. Each method holds the
 * same mutex for its whole body, so a worker and the test thread can call in any order.
 */
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop::testing {

// The credential store in memory, read from the lock job's worker and from
// the test alike.
class LockTestStore final : public vorlinth_secrets::SecretStore {
public:
    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view account,
                                                                         std::string_view secret) override {
        std::lock_guard guard(mutex_);
        entries_[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view account) override {
        std::lock_guard guard(mutex_);
        const auto it = entries_.find(std::string(account));
        // A missing account is a success that holds no value, not an error, so a caller has to
        // look inside the optional.
        if (it == entries_.end()) return std::nullopt;
        return vorlinth_secrets::SecretBuffer(it->second);
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view account) override {
        std::lock_guard guard(mutex_);
        // Erasing an absent account does nothing, so a repeated delete also succeeds.
        entries_.erase(std::string(account));
        return {};
    }
    // The entry's text as stored, empty when there is none.
    std::string entry(std::string_view account) {
        std::lock_guard guard(mutex_);
        const auto it = entries_.find(std::string(account));
        return it == entries_.end() ? std::string() : it->second;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> entries_;
};

}  // namespace vorlinth_desktop::testing
