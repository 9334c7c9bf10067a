#include "vorlinth_secrets/app_lock_error.hpp"

#include <fmt/format.h>

namespace vorlinth_secrets {

AppLockError::AppLockError(Kind kind) : kind_(kind) {}

AppLockError::AppLockError(SecretStoreError store_error) : kind_(Kind::Store), store_(std::move(store_error)) {}

std::string AppLockError::message() const {
    switch (kind_) {
        case Kind::Store:
            return store_ ? store_->message() : "OS credential store operation failed";
        case Kind::InvalidPassword:
            return "app lock password must contain 8 to 128 characters without controls";
        case Kind::InvalidTimeout:
            return "app lock timeout is unsupported";
        case Kind::InvalidRecord:
            return "app lock credential is invalid or unsupported";
        case Kind::AuthenticationFailed:
            return "app lock password is incorrect";
        case Kind::KeyDerivation:
            return "app lock key derivation failed";
        case Kind::RecoveryAuthenticationFailed:
            return "OS account verification was cancelled, failed, or is unavailable";
        case Kind::RecoveryConflict:
            return "app lock changed during account verification; retry recovery";
    }
    return {};
}

std::string AppLockError::debug() const {
    switch (kind_) {
        case Kind::Store:
            return fmt::format("Store({})", store_ ? store_->debug() : std::string());
        case Kind::InvalidPassword:
            return "InvalidPassword";
        case Kind::InvalidTimeout:
            return "InvalidTimeout";
        case Kind::InvalidRecord:
            return "InvalidRecord";
        case Kind::AuthenticationFailed:
            return "AuthenticationFailed";
        case Kind::KeyDerivation:
            return "KeyDerivation";
        case Kind::RecoveryAuthenticationFailed:
            return "RecoveryAuthenticationFailed";
        case Kind::RecoveryConflict:
            return "RecoveryConflict";
    }
    return {};
}

}  // namespace vorlinth_secrets
