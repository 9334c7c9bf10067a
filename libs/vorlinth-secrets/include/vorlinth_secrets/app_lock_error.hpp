#pragma once

#include <optional>
#include <string>

#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {

class AppLockError {
public:
    enum class Kind {
        Store,
        InvalidPassword,
        InvalidTimeout,
        InvalidRecord,
        AuthenticationFailed,
        KeyDerivation,
        RecoveryAuthenticationFailed,
        RecoveryConflict,
    };

    // Any kind but Store (which carries the store's error).
    explicit AppLockError(Kind kind);
    explicit AppLockError(SecretStoreError store_error);

    Kind kind() const { return kind_; }
    // The wrapped store error of Store, else nullptr.
    const SecretStoreError* source() const { return store_ ? &*store_ : nullptr; }
    std::string message() const;
    // The variant name; Store adds the wrapped error's debug form in parentheses.
    std::string debug() const;
    // The store error of Store.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        if (!store_) return std::nullopt;
        return vorlinth_domain::ErrorCause(vorlinth_domain::ErrorView(*store_));
    }

    friend bool operator==(const AppLockError& a, AppLockError::Kind k) { return a.kind_ == k; }

private:
    Kind kind_;
    std::optional<SecretStoreError> store_;
};

}  // namespace vorlinth_secrets
