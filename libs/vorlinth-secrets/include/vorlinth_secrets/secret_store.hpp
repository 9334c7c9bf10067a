#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_secrets {

// The credential-store client's own error, as that client words it.
struct KeyringError {
    std::string description;

    std::string message() const { return description; }
};

class SecretStoreError {
public:
    enum class Kind { Keyring };

    static SecretStoreError keyring(std::string description) {
        return SecretStoreError(KeyringError{std::move(description)});
    }

    Kind kind() const { return Kind::Keyring; }
    // The wrapped client error.
    const KeyringError& source() const { return keyring_; }
    // "OS credential store operation failed: {}"
    std::string message() const;
    // Keyring("...")
    std::string debug() const;
    // The client error: localized texts name the store once, then its reason.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        return vorlinth_domain::ErrorCause(vorlinth_domain::ErrorView(keyring_));
    }

private:
    explicit SecretStoreError(KeyringError error) : keyring_(std::move(error)) {}
    KeyringError keyring_;
};

// The credential store: one entry per secret, addressed by account name under
// the service name. Operations block and may be called from any thread.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Creates or replaces the entry.
    virtual std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) = 0;
    // A missing entry is nullopt, never an error.
    virtual std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) = 0;
    // A missing entry counts as deleted.
    virtual std::expected<void, SecretStoreError> delete_secret(std::string_view account) = 0;
};

// The operating system's credential store. On Linux this is the Secret
// Service (libsecret over the session bus); there is no fallback to a file.
class OsSecretStore final : public SecretStore {
public:
    OsSecretStore();

    const std::string& service() const { return service_; }

    std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) override;
    std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) override;
    std::expected<void, SecretStoreError> delete_secret(std::string_view account) override;

private:
    std::string service_;
};

}  // namespace vorlinth_secrets
