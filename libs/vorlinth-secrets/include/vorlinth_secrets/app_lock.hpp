#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_secrets/app_lock_error.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {

inline constexpr std::string_view kAppLockAlgorithm = "argon2id-v19";
inline constexpr std::size_t kAppLockSaltSize = 16;
inline constexpr std::size_t kAppLockKeySize = 32;

// The app lock as kept in the credential store (compact JSON). The password
// itself is never kept, only a salted Argon2id output.
struct AppLockRecord {
    std::uint32_t version = 1;
    std::string algorithm{kAppLockAlgorithm};
    std::string salt;      // Base64 of 16 bytes
    std::string verifier;  // Base64 of the 32-byte derived key
    bool lock_on_start = false;
    std::uint64_t idle_timeout_seconds = 0;

    // Version and algorithm, then the time-out, then salt and verifier lengths.
    std::expected<void, AppLockError> validate() const;

    // Reads the stored JSON (an object, or an array of the values in key
    // order). Any failure, a missing or repeated key among them, is InvalidRecord.
    static std::expected<AppLockRecord, AppLockError> parse(std::string_view json);
    // {"version":1,"algorithm":...,"idleTimeoutSeconds":N}
    SecretBuffer to_json() const;
};

// What the operations report about the lock. The defaults are those of a
// data file without a record: not set up, 900 s, locked on start once set up.
struct AppLockState {
    std::uint64_t idle_timeout_seconds = 900;
    bool configured = false;
    bool lock_on_start = true;

    friend bool operator==(const AppLockState&, const AppLockState&) = default;
};

// 8 to 128 Unicode scalar values, none a control character (U+0000-U+001F, U+007F-U+009F).
std::expected<void, AppLockError> validate_app_lock_password(std::string_view password);
// One of 0 (no idle lock), 60, 300, 900, 1800, 3600.
std::expected<void, AppLockError> validate_app_lock_timeout(std::uint64_t seconds);

// Argon2id v19, 64 MiB, 3 passes, 1 lane, 32 bytes.
std::expected<SecretBuffer, AppLockError> derive_app_lock_key(std::string_view password,
                                                              std::span<const std::uint8_t> salt);
std::expected<void, AppLockError> verify_app_lock_password(const AppLockRecord& record, std::string_view password);

// nullopt when no record is kept: the lock is off.
std::expected<std::optional<AppLockRecord>, AppLockError> read_app_lock_record(SecretStore& store,
                                                                               std::string_view account);
// The lock as stored: the record's options, or the defaults without a record.
// Derives no key.
std::expected<AppLockState, AppLockError> load_app_lock_state(SecretStore& store, std::string_view account);
// Unlock: true for the right password, false for a wrong one or no record.
std::expected<bool, AppLockError> check_app_lock_password(SecretStore& store, std::string_view account,
                                                          std::string_view password);
// Turns the lock on or changes its password or options. With a record kept,
// the current password is required.
std::expected<AppLockState, AppLockError> set_app_lock_password(SecretStore& store, std::string_view account,
                                                                   std::optional<std::string_view> current_password,
                                                                   std::string_view new_password, bool lock_on_start,
                                                                   std::uint64_t idle_timeout_seconds);
std::expected<void, AppLockError> disable_app_lock(SecretStore& store, std::string_view account,
                                                   std::string_view password);

}  // namespace vorlinth_secrets
