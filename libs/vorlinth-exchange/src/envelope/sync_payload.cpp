/*
 * Prepares vault data for sync: it checks the passphrase length, removes what belongs to one
 * device, and computes a digest of the result. The digest expects data that has already been
 * through strip_for_sync, since otherwise a change in recent hosts or session logs would change it
 * too.
 */
#include <sodium.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;

SyncResult<void> check_sync_passphrase(std::string_view passphrase) {
    // Counts characters, not bytes, and both bounds are inclusive: 12 and 1024 pass, 11 and 1025
    // fail.
    const std::size_t length = char_count(passphrase);
    if (length < 12) return std::unexpected(SyncError::Kind::WeakPassphrase);
    if (length > 1024) return std::unexpected(SyncError::Kind::PassphraseTooLong);
    return {};
}

// Works on its own copy, so the caller's data keeps its local parts.
AppData strip_for_sync(AppData data) {
    data.recent_hosts.clear();
    data.session_logs.clear();
    data.session_log_settings = SessionLogSettings{};
    std::unordered_set<Uuid> removed;
    std::erase_if(data.identities, [&](const Identity& identity) {
        if (!identity.kind.is<IdentityKind::WindowsHello>()) return false;
        // The ids are collected while erasing, because the passes below need them to find
        // references to identities that are gone.
        removed.insert(identity.id);
        return true;
    });
    if (removed.empty()) return data;
    for (Host& host : data.hosts) {
        if (host.identity_id && removed.contains(*host.identity_id)) host.identity_id.reset();
        // A host can point to an identity in two places, so both are cleared; a stored identity
        // that was removed falls back to password authentication.
        if (const auto* stored = host.authentication.get_if<HostAuthentication::StoredIdentity>();
            stored && removed.contains(stored->identity_id)) {
            host.authentication.value = HostAuthentication::Password{};
        }
    }
    for (Group& group : data.groups) {
        if (group.identity_id && removed.contains(*group.identity_id)) group.identity_id.reset();
    }
    return data;
}

SyncResult<std::string> local_sync_digest(const AppData& stripped) {
    std::string plaintext;
    VL_TRY_VOID(json::write_app_data(stripped, plaintext, json::Layout::Compact));
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size());
    std::string text(sodium_base64_ENCODED_LEN(digest.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), digest.data(), digest.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The buffer includes the terminating NUL: 32 digest bytes give 43 characters without padding,
    // cut here from 44.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace vorlinth_exchange
