#include "vorlinth_secrets/app_lock_recovery.hpp"

#include "app_lock_internal.hpp"

namespace vorlinth_secrets {
namespace {

constexpr std::string_view kAppLockAccountPrefix = "app-lock/";

}  // namespace

std::expected<AppLockState, AppLockError> reset_app_lock_password(SecretStore& store, std::string_view account,
                                                                     std::string_view new_password,
                                                                     OsAccountVerifier& verifier) {
    if (auto valid = validate_app_lock_password(new_password); !valid) return std::unexpected(valid.error());
    if (!account.starts_with(kAppLockAccountPrefix))
        return std::unexpected(AppLockError(AppLockError::Kind::InvalidRecord));

    auto before = store.read_secret(account);
    if (!before) return std::unexpected(AppLockError(before.error()));
    if (!before->has_value()) return std::unexpected(AppLockError(AppLockError::Kind::InvalidRecord));
    // A record that does not parse or validate is still replaced once the account
    // check passes: it is the only way back into a program locked on start.
    std::optional<AppLockRecord> current;
    if (auto parsed = AppLockRecord::parse((*before)->view()); parsed && parsed->validate())
        current = std::move(*parsed);

    if (auto verified = verifier.verify(); !verified)
        return std::unexpected(AppLockError(AppLockError::Kind::RecoveryAuthenticationFailed));

    const bool lock_on_start = current ? current->lock_on_start : true;
    const std::uint64_t idle_timeout = current ? current->idle_timeout_seconds : 0;
    auto fresh = new_app_lock_record(new_password, lock_on_start, idle_timeout);
    if (!fresh) return std::unexpected(fresh.error());

    auto after = store.read_secret(account);
    if (!after) return std::unexpected(AppLockError(after.error()));
    if (!after->has_value() || (*after)->view() != (*before)->view())
        return std::unexpected(AppLockError(AppLockError::Kind::RecoveryConflict));

    // Version, algorithm and the options stay; only salt and verifier change.
    AppLockRecord replacement = current ? std::move(*current) : AppLockRecord{};
    replacement.salt = std::move(fresh->salt);
    replacement.verifier = std::move(fresh->verifier);
    replacement.lock_on_start = lock_on_start;
    replacement.idle_timeout_seconds = idle_timeout;
    SecretBuffer text = replacement.to_json();
    if (auto written = store.write_secret(account, text.view()); !written)
        return std::unexpected(AppLockError(written.error()));
    return AppLockState{idle_timeout, true, lock_on_start};
}

}  // namespace vorlinth_secrets
