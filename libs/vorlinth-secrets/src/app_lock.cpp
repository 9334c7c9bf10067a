/*
 * Sets, checks and removes the app-lock password, whose record lives in a credential store under
 * an account name. Each operation reads and validates that record first, derives an Argon2id key
 * from the typed password and the record's salt, and compares it with the stored verifier.
 * Changing or removing the lock touches the store only after this proof succeeds, or when setting
 * finds no record. Nothing is cached between calls, so each one sees the store as it is then.
 * Derivation is costly by design, which makes every password check slow and heavy on memory.
 */
#include "vorlinth_secrets/app_lock.hpp"

#include <argon2.h>
#include <openssl/rand.h>

#include <array>

#include "app_lock_internal.hpp"
#include "utf8.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {
namespace {

// The record names the algorithm but not these costs. Changing one makes the same password and
// salt give another key, so existing records would refuse the right password.
constexpr std::uint32_t kArgon2Passes = 3;
constexpr std::uint32_t kArgon2MemoryKiB = 65536;
constexpr std::uint32_t kArgon2Lanes = 1;

AppLockError error(AppLockError::Kind kind) {
    return AppLockError(kind);
}

}  // namespace

// Length is counted in Unicode scalars, not bytes: eight "é" take 16 bytes and pass, seven do not.
// The callback answers false at a control character, so a tab (U+0009) is refused while a space
// (U+0020) is accepted.
std::expected<void, AppLockError> validate_app_lock_password(std::string_view password) {
    std::size_t count = 0;
    bool ok = for_each_scalar(password, [&](char32_t c) {
        ++count;
        return !(c <= 0x1F || (c >= 0x7F && c <= 0x9F));
    });
    if (!ok || count < 8 || count > 128) return std::unexpected(error(AppLockError::Kind::InvalidPassword));
    return {};
}

std::expected<SecretBuffer, AppLockError> derive_app_lock_key(std::string_view password,
                                                              std::span<const std::uint8_t> salt) {
    // This check also protects the copy below, which would overrun the fixed 16-byte array with a
    // longer salt.
    if (salt.size() != kAppLockSaltSize) return std::unexpected(error(AppLockError::Kind::KeyDerivation));
    SecretBuffer key = SecretBuffer::zeroed(kAppLockKeySize);
    // libargon2 takes non-const pointers but only reads the password and salt;
    // it never wipes the caller's password (no ARGON2_FLAG_CLEAR_PASSWORD).
    std::array<std::uint8_t, kAppLockSaltSize> salt_copy{};
    std::copy(salt.begin(), salt.end(), salt_copy.begin());
    // Value-initialising leaves the optional secret, associated data and allocator callbacks null,
    // so libargon2 uses none of the first two and its own allocation.
    argon2_context context{};
    context.out = key.data();
    context.outlen = static_cast<std::uint32_t>(key.size());
    context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = salt_copy.data();
    context.saltlen = static_cast<std::uint32_t>(salt_copy.size());
    context.t_cost = kArgon2Passes;
    context.m_cost = kArgon2MemoryKiB;
    context.lanes = kArgon2Lanes;
    context.threads = kArgon2Lanes;
    context.version = ARGON2_VERSION_13;
    context.flags = ARGON2_DEFAULT_FLAGS;
    // Failure here includes not getting the 64 MiB of working memory. The key buffer wipes itself
    // on that path too.
    if (argon2_ctx(&context, Argon2_id) != ARGON2_OK) return std::unexpected(error(AppLockError::Kind::KeyDerivation));
    return key;
}

// A salt or verifier of the wrong size is reported as InvalidRecord before any key is derived, so
// a damaged record is not mistaken for a wrong password.
std::expected<void, AppLockError> verify_app_lock_password(const AppLockRecord& record, std::string_view password) {
    auto salt = base64_decode(record.salt);
    auto verifier = base64_decode(record.verifier);
    if (!salt || salt->size() != kAppLockSaltSize || !verifier || verifier->size() != kAppLockKeySize)
        return std::unexpected(error(AppLockError::Kind::InvalidRecord));
    auto key = derive_app_lock_key(password, *salt);
    if (!key) return std::unexpected(key.error());
    const bool equal = constant_time_equal(key->bytes(), *verifier);
    // The decoded verifier sits in a plain vector, which does not clear its memory as SecretBuffer
    // does. Wiping before the branch covers both a match and a mismatch.
    wipe(verifier->data(), verifier->size());
    if (!equal) return std::unexpected(error(AppLockError::Kind::AuthenticationFailed));
    return {};
}

// Has three outcomes the callers keep apart: an error (store failure or unusable record), an empty
// optional (no lock set), or a record that has passed validate().
std::expected<std::optional<AppLockRecord>, AppLockError> read_app_lock_record(SecretStore& store,
                                                                               std::string_view account) {
    auto text = store.read_secret(account);
    if (!text) return std::unexpected(AppLockError(text.error()));
    if (!text->has_value()) return std::optional<AppLockRecord>();
    auto record = AppLockRecord::parse((*text)->view());
    // The view given to parse() points into this buffer, so the reset has to come after parsing.
    text->reset();  // wipes the record text
    if (!record) return std::unexpected(record.error());
    if (auto valid = record->validate(); !valid) return std::unexpected(valid.error());
    return std::optional<AppLockRecord>(std::move(*record));
}

std::expected<AppLockState, AppLockError> load_app_lock_state(SecretStore& store, std::string_view account) {
    auto record = read_app_lock_record(store, account);
    if (!record) return std::unexpected(record.error());
    // A stored record with a 300 s time-out gives 300 and configured; without one the result is
    // 900 and not configured.
    if (!record->has_value()) return AppLockState{};
    return AppLockState{(*record)->idle_timeout_seconds, true, (*record)->lock_on_start};
}

std::expected<bool, AppLockError> check_app_lock_password(SecretStore& store, std::string_view account,
                                                          std::string_view password) {
    auto record = read_app_lock_record(store, account);
    if (!record) return std::unexpected(record.error());
    if (!record->has_value()) return false;
    auto verified = verify_app_lock_password(**record, password);
    if (verified) return true;
    // Only a mismatch becomes false. A damaged record or failed derivation stays an error, so the
    // caller can tell it from a mistyped password.
    if (verified.error() == AppLockError::Kind::AuthenticationFailed) return false;
    return std::unexpected(verified.error());
}

// Does not check the password or time-out itself, so callers validate both first. A fresh random
// salt for each record means that setting the same password twice gives different verifiers.
std::expected<AppLockRecord, AppLockError> new_app_lock_record(std::string_view password, bool lock_on_start,
                                                               std::uint64_t idle_timeout_seconds) {
    std::array<std::uint8_t, kAppLockSaltSize> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return std::unexpected(error(AppLockError::Kind::KeyDerivation));
    auto key = derive_app_lock_key(password, salt);
    if (!key) return std::unexpected(key.error());
    AppLockRecord record;
    // Base64 turns the 16 salt bytes into 24 characters and the 32 key bytes into 44. Version and
    // algorithm keep the struct's defaults.
    record.salt = base64_encode(salt);
    record.verifier = base64_encode(key->bytes());
    record.lock_on_start = lock_on_start;
    record.idle_timeout_seconds = idle_timeout_seconds;
    return record;
}

std::expected<AppLockState, AppLockError> set_app_lock_password(SecretStore& store, std::string_view account,
                                                                   std::optional<std::string_view> current_password,
                                                                   std::string_view new_password, bool lock_on_start,
                                                                   std::uint64_t idle_timeout_seconds) {
    // The new values are checked first, so a bad one is refused without reading the store or
    // deriving a key.
    if (auto valid = validate_app_lock_password(new_password); !valid) return std::unexpected(valid.error());
    if (auto valid = validate_app_lock_timeout(idle_timeout_seconds); !valid) return std::unexpected(valid.error());
    auto existing = read_app_lock_record(store, account);
    // A record that cannot be read stops the change here instead of being overwritten.
    if (!existing) return std::unexpected(existing.error());
    // Without a record, a current password that was passed in is ignored. With one, changing the
    // password costs two derivations: one to verify, one for the new record.
    if (existing->has_value()) {
        if (!current_password) return std::unexpected(error(AppLockError::Kind::AuthenticationFailed));
        if (auto verified = verify_app_lock_password(**existing, *current_password); !verified)
            return std::unexpected(verified.error());
    }
    auto record = new_app_lock_record(new_password, lock_on_start, idle_timeout_seconds);
    if (!record) return std::unexpected(record.error());
    SecretBuffer text = record->to_json();
    // The write comes last, so any earlier failure leaves the old record and its password in
    // force.
    if (auto written = store.write_secret(account, text.view()); !written)
        return std::unexpected(AppLockError(written.error()));
    return AppLockState{idle_timeout_seconds, true, lock_on_start};
}

std::expected<void, AppLockError> disable_app_lock(SecretStore& store, std::string_view account,
                                                   std::string_view password) {
    auto record = read_app_lock_record(store, account);
    if (!record) return std::unexpected(record.error());
    // With no lock set there is nothing to prove the password against, so this is an
    // authentication failure, although the store itself counts deleting a missing entry as
    // success.
    if (!record->has_value()) return std::unexpected(error(AppLockError::Kind::AuthenticationFailed));
    if (auto verified = verify_app_lock_password(**record, password); !verified)
        return std::unexpected(verified.error());
    if (auto deleted = store.delete_secret(account); !deleted) return std::unexpected(AppLockError(deleted.error()));
    return {};
}

}  // namespace vorlinth_secrets
