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
    // Unavailable: the store could not be reached at all (no session bus, or
    // no Secret Service on it), so it cannot hold anything for this run.
    // Locked: the store answered, but the keyring stayed locked (its unlock
    // was declined or could not be asked for), so what it holds is unknown.
    // Keyring: the store answered and failed otherwise (an entry that is no
    // text, a refused write, ...).
    enum class Kind { Keyring, Unavailable, Locked };

    static SecretStoreError keyring(std::string description) {
        return SecretStoreError(Kind::Keyring, KeyringError{std::move(description)});
    }
    static SecretStoreError unavailable(std::string description) {
        return SecretStoreError(Kind::Unavailable, KeyringError{std::move(description)});
    }
    static SecretStoreError locked(std::string description) {
        return SecretStoreError(Kind::Locked, KeyringError{std::move(description)});
    }

    Kind kind() const { return kind_; }
    // The wrapped client error.
    const KeyringError& source() const { return keyring_; }
    // "OS credential store operation failed: {}", whatever the kind: the text
    // names the store either way.
    std::string message() const;
    // Keyring("..."), Unavailable("...") or Locked("...")
    std::string debug() const;
    // The client error: localized texts name the store once, then its reason.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        return vorlinth_domain::ErrorCause(vorlinth_domain::ErrorView(keyring_));
    }

private:
    SecretStoreError(Kind kind, KeyringError error) : kind_(kind), keyring_(std::move(error)) {}
    Kind kind_;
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
    // Entries under another service name (the account's refresh tokens).
    explicit OsSecretStore(std::string service);

    const std::string& service() const { return service_; }

    std::expected<void, SecretStoreError> write_secret(std::string_view account, std::string_view secret) override;
    std::expected<std::optional<SecretBuffer>, SecretStoreError> read_secret(std::string_view account) override;
    std::expected<void, SecretStoreError> delete_secret(std::string_view account) override;

private:
    std::string service_;
};

}  // namespace vorlinth_secrets
