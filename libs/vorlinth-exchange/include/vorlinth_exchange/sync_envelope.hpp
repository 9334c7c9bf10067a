#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/records.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The passphrase-sealed envelope of the data file: Argon2id derives the key,
// XChaCha20-Poly1305 seals the compact JSON of the data with the header as
// associated data. Shared by the native exchange file and the sync targets.
namespace vorlinth_exchange {

template <class T>
using SyncResult = std::expected<T, SyncError>;

inline constexpr std::uint32_t kEnvelopeSchema = 1;
inline constexpr std::string_view kKdfAlgorithm = "argon2id-v19";
inline constexpr std::size_t kEnvelopeSizeLimit = 64ull * 1024 * 1024;

struct KdfHeader {
    std::string algorithm{kKdfAlgorithm};
    std::uint32_t memory_kib = 19456;
    std::uint32_t iterations = 2;
    std::uint32_t parallelism = 1;
    std::string salt;  // Base64 of 16 bytes
    friend bool operator==(const KdfHeader&, const KdfHeader&) = default;
};

// Everything the seal authenticates besides the ciphertext.
struct EnvelopeHeader {
    std::uint32_t schema = kEnvelopeSchema;
    vorlinth_domain::Uuid revision;
    std::optional<vorlinth_domain::Uuid> parent_revision;
    KdfHeader kdf;
    std::string nonce;  // Base64 of 24 bytes
    friend bool operator==(const EnvelopeHeader&, const EnvelopeHeader&) = default;
};

// The header's fields and the sealed payload, in one JSON object.
struct EncryptedEnvelope {
    std::uint32_t schema = kEnvelopeSchema;
    vorlinth_domain::Uuid revision;
    std::optional<vorlinth_domain::Uuid> parent_revision;
    KdfHeader kdf;
    std::string nonce;
    std::string ciphertext;  // Base64 of the sealed bytes with their 16-byte tag

    EnvelopeHeader header() const { return {schema, revision, parent_revision, kdf, nonce}; }
    // The envelope file: two-space indentation, no final line break.
    SyncResult<std::string> serialize() const;
    // Keys in any order, unknown keys ignored, a repeated key refused, only
    // white space after the object. The schema is not checked here.
    static SyncResult<EncryptedEnvelope> deserialize(std::string_view text);
    friend bool operator==(const EncryptedEnvelope&, const EncryptedEnvelope&) = default;
};

// The associated data: the header as compact JSON.
SyncResult<std::string> serialize_header(const EnvelopeHeader& header);

// 12 to 1024 Unicode characters, never trimmed.
SyncResult<void> check_sync_passphrase(std::string_view passphrase);

// The data without what stays on this computer: recent hosts, session logs,
// session-log settings (back to their defaults) and Windows Hello identities
// with every reference to them.
vorlinth_domain::AppData strip_for_sync(vorlinth_domain::AppData data);

// SHA-256 of the stripped data's compact JSON, Base64url without padding.
SyncResult<std::string> local_sync_digest(const vorlinth_domain::AppData& stripped);

// A 32-byte key; `InvalidKdfParameters` for parameters outside the accepted
// ranges (checked before any work) or a failed derivation.
SyncResult<vorlinth_secrets::SecretBuffer> derive_sync_key(std::string_view passphrase,
                                                           std::span<const std::uint8_t> salt, const KdfHeader& kdf);

// Seals data that the caller has already stripped. The passphrase length is
// the caller's check.
SyncResult<EncryptedEnvelope> encrypt_sync_envelope(const vorlinth_domain::AppData& stripped,
                                                    std::string_view passphrase,
                                                    std::optional<vorlinth_domain::Uuid> parent_revision);
SyncResult<vorlinth_domain::AppData> decrypt_sync_envelope(const EncryptedEnvelope& envelope,
                                                           std::string_view passphrase);

// The bytes of a standalone envelope file of the data (no parent revision),
// and the data back from such bytes. Neither keeps the passphrase or a key.
SyncResult<std::string> encrypt_vault_export(const vorlinth_domain::AppData& data, std::string_view passphrase);
SyncResult<vorlinth_domain::AppData> decrypt_vault_export(std::string_view bytes, std::string_view passphrase);

}  // namespace vorlinth_exchange
