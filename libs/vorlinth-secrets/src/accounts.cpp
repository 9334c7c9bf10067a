/*
 * Builds the names under which secrets are filed in the credential store. Names for hosts, groups,
 * identities and webhooks put a fixed prefix around a record's UUID; names that belong to a file
 * or folder carry a hash instead. A path is first made absolute and lexically normal, then its
 * text is normalised and hashed to hex, so the name shows no folder names. Nothing here keeps
 * state or touches the store. The results are lookup keys: a changed prefix or normalising step
 * would leave entries stored under the old names unfound.
 */
#include "vorlinth_secrets/accounts.hpp"

#include <fmt/format.h>
#include <unicode/urename.h>
#include <unicode/ustring.h>

#include <system_error>
#include <vector>

#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {
namespace {

constexpr std::string_view kServiceName = "com.mirqos.kestrune.ssh";

std::string uuid_text(const RecordId& id) { return id.hyphenated(); }

// Key text -> UTF-16 with U+FFFD for every invalid sequence, "/" -> "\",
// full lower-case mapping, back to UTF-8.
std::string normalised_key(std::string_view key_text) {
    // Empty text has nothing to convert and still gets a hash, that of zero bytes.
    if (key_text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t utf16_length = 0;
    // UTF-8 never yields more UTF-16 units than it has bytes (one byte gives at most one unit,
    // four bytes give two), so this size plus a terminator is enough.
    std::vector<UChar> utf16(key_text.size() + 1);
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16_length, key_text.data(),
                         static_cast<int32_t>(key_text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string(key_text);
    utf16.resize(static_cast<std::size_t>(utf16_length));
    for (UChar& c : utf16) {
        if (c == u'/') c = u'\\';
    }

    // Lower-casing can lengthen text, as when U+0130 becomes U+0069 U+0307, hence the spare room.
    std::vector<UChar> lower(utf16.size() * 3 + 1);
    status = U_ZERO_ERROR;
    int32_t lower_length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), utf16.data(),
                                        static_cast<int32_t>(utf16.size()), "", &status);
    // On overflow ICU reports the length it needs. The status must be reset before the second
    // call, because ICU functions return at once when handed a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        lower.resize(static_cast<std::size_t>(lower_length) + 1);
        status = U_ZERO_ERROR;
        lower_length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), utf16.data(),
                                    static_cast<int32_t>(utf16.size()), "", &status);
    }
    if (U_FAILURE(status)) return std::string(key_text);

    // A UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
    // units.
    std::string utf8(static_cast<std::size_t>(lower_length) * 3 + 1, '\0');
    int32_t utf8_length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8_length, lower.data(), lower_length, &status);
    if (U_FAILURE(status)) return std::string(key_text);
    utf8.resize(static_cast<std::size_t>(utf8_length));
    return utf8;
}

// Absolute against the current folder (as given when that fails), then
// lexically normal.
std::filesystem::path account_normal_path(const std::filesystem::path& path) {
    // Purely textual apart from the current folder: "/data/x/../a.json" becomes "/data/a.json",
    // but symbolic links are not resolved, so a link and its target get different names.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    return absolute.lexically_normal();
}

}  // namespace

std::string credential_service_name() {
    return std::string(kServiceName);
}

std::string host_password_account(const RecordId& host_id) {
    return fmt::format("host/{}/password", uuid_text(host_id));
}
std::string host_proxy_password_account(const RecordId& host_id) {
    return fmt::format("host/{}/proxy/password", uuid_text(host_id));
}
std::string group_proxy_password_account(const RecordId& group_id) {
    return fmt::format("group/{}/proxy/password", uuid_text(group_id));
}
std::string identity_password_account(const RecordId& identity_id) {
    return fmt::format("identity/{}/password", uuid_text(identity_id));
}
std::string identity_passphrase_account(const RecordId& identity_id) {
    return fmt::format("identity/{}/passphrase", uuid_text(identity_id));
}
std::string identity_vault_token_account(const RecordId& identity_id) {
    return fmt::format("identity/{}/vault-token", uuid_text(identity_id));
}

std::string trigger_webhook_account(const RecordId& secret_id) {
    return fmt::format("trigger-webhook/{}", uuid_text(secret_id));
}

// Normalising keeps a trailing separator, which shows as an empty file name; taking the parent
// turns "/data/" into "/data". The root "/" has no file name either, but also no relative path, so
// it stays whole.
std::string sync_passphrase_account(const std::filesystem::path& data_folder) {
    std::filesystem::path folder = account_normal_path(data_folder);
    // "/data/" and "/data" name one folder.
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    return fmt::format("sync/{}/passphrase", account_key_hash(folder.native()));
}

std::string app_lock_account(const std::filesystem::path& data_file) {
    return fmt::format("app-lock/{}", account_key_hash(account_normal_path(data_file).native()));
}

std::string account_key_hash(std::string_view key_text) {
    const std::string key = normalised_key(key_text);
    return lower_hex(sha256({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()}));
}

}  // namespace vorlinth_secrets
