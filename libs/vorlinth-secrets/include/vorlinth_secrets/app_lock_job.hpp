#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/app_lock_recovery.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {

// One password operation the GUI hands to a worker. Every password it
// carries is a SecretBuffer: wiped whether the request runs or is dropped.
struct AppLockRequest {
    struct Load {};
    struct Unlock {
        SecretBuffer password;
    };
    struct ResetWithOsAccount {
        SecretBuffer new_password;
    };
    struct Save {
        std::optional<SecretBuffer> current_password;
        SecretBuffer new_password;
        bool lock_on_start = true;
        std::uint64_t idle_timeout_seconds = 900;
    };
    struct Disable {
        SecretBuffer password;
    };
    // Opens a lock that cannot be read (the credential store unreachable)
    // once the OS account check passes: the check that would let the user
    // set a new password anyway. Touches no record.
    struct OpenWithOsAccount {};

    std::variant<Load, Unlock, ResetWithOsAccount, Save, Disable, OpenWithOsAccount> kind;

    // 0 Load, 1 Unlock, 2 ResetWithOsAccount, 3 Save, 4 Disable,
    // 5 OpenWithOsAccount.
    std::size_t tag() const { return kind.index(); }
    // Overwrites every password carried with zeros and empties it.
    void wipe();
};

// What a request that succeeded answers.
struct AppLockResponse {
    struct Loaded {
        AppLockState state;
    };
    struct Unlocked {};
    struct PasswordReset {
        AppLockState state;
    };
    struct Saved {
        AppLockState state;
    };
    struct Disabled {};

    std::variant<Loaded, Unlocked, PasswordReset, Saved, Disabled> kind;
};

using AppLockResult = std::expected<AppLockResponse, AppLockError>;

// Runs one request against the store and wipes its passwords afterwards.
// The reset and OpenWithOsAccount ask `verifier`; without one they are
// refused as an account check that could not run
// (RecoveryAuthenticationFailed). OpenWithOsAccount answers Unlocked.
AppLockResult perform_app_lock_request(SecretStore& store, std::string_view account, AppLockRequest& request,
                                       OsAccountVerifier* verifier);

// Everything a background job owns. `reply` delivers the result and answers
// false when nobody waits for it any more; `repaint`, when set, wakes the GUI.
// Members start empty ({}), so that a designated initializer may leave them
// out without g++ 12's missing-initializer warning.
struct AppLockJob {
    std::move_only_function<bool(AppLockResult)> reply{};
    std::shared_ptr<SecretStore> store{};
    std::string account{};
    AppLockRequest request{};
    std::shared_ptr<OsAccountVerifier> verifier{};
    std::function<void()> repaint{};
};

// The job's body on the worker: performs the request, replies (a result
// nobody waits for is dropped), asks for a repaint, and drops the rest with
// the request's passwords wiped.
void run_app_lock_job(AppLockJob job);

}  // namespace vorlinth_secrets
