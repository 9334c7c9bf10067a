#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "vorlinth_secrets/account_check_helper.hpp"
#include "vorlinth_secrets/app_lock.hpp"

namespace vorlinth_secrets {

// Proves that the person at the keyboard knows the password of the
// operating-system account that runs this program.
class OsAccountVerifier {
public:
    virtual ~OsAccountVerifier() = default;
    // Success, or RecoveryAuthenticationFailed for every kind of refusal.
    virtual std::expected<void, AppLockError> verify() = 0;
};

// Asks the user for their account password (the desktop's own dialog, or a
// no-echo prompt in a console). nullopt means the user cancelled.
using AccountPasswordPrompt = std::function<std::optional<SecretBuffer>()>;

inline constexpr std::chrono::milliseconds kAccountCheckDeadline = std::chrono::seconds(120);

#ifndef _WIN32
// The PAM service the account check uses. Without a file of that name in
// /etc/pam.d, PAM uses the system's "other" rules (pam_unix on Debian).
inline constexpr const char* kPamServiceName = "vorlinth";

// The account check through PAM. The user checked is always the account this
// process runs as; the password comes from the prompt. PAM runs in the helper
// program (account_check_helper.hpp), which is killed once the deadline
// (counted from the start of verify(), the prompt included) passes. Without
// a helper every check is refused.
class PamAccountVerifier final : public OsAccountVerifier {
public:
    explicit PamAccountVerifier(AccountPasswordPrompt prompt,
                                std::chrono::milliseconds deadline = kAccountCheckDeadline,
                                std::optional<std::filesystem::path> helper = installed_account_check_helper());
    std::expected<void, AppLockError> verify() override;

private:
    AccountPasswordPrompt prompt_;
    std::chrono::milliseconds deadline_;
    std::optional<std::filesystem::path> helper_;
};

// verify() of a PamAccountVerifier with the default deadline.
std::expected<void, AppLockError> verify_os_account(const AccountPasswordPrompt& prompt);
#endif

// Sets a new app-lock password after a successful account check, keeping the
// record's options. A record that cannot be read is replaced by a fresh one
// (locked on start, no idle lock) after the check, so a damaged record never
// locks the user out. A record changed during the check is RecoveryConflict.
std::expected<AppLockState, AppLockError> reset_app_lock_password(SecretStore& store, std::string_view account,
                                                                     std::string_view new_password,
                                                                     OsAccountVerifier& verifier);

}  // namespace vorlinth_secrets
