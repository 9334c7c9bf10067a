/*
 * Maps the sync envelope, its header and its KDF settings to JSON through field tables, and offers
 * the calls that read and write them. The full envelope is written in a pretty layout for storage,
 * while the header alone is written compactly as the associated data of the encryption. Those
 * header bytes must come out the same when sealing and when opening.
 */
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"

namespace vorlinth_domain::json {

// The table is static, so the span returned by fields() stays valid after the call; the two
// specializations below rely on the same.
template <>
struct RecordFields<vorlinth_exchange::KdfHeader> {
    static constexpr std::string_view expecting = "struct KdfHeader";
    static std::span<const Field<vorlinth_exchange::KdfHeader>> fields() {
        using K = vorlinth_exchange::KdfHeader;
        static constexpr Field<K> table[] = {
            required<&K::algorithm>("algorithm"),
            required<&K::memory_kib>("memory_kib"),
            required<&K::iterations>("iterations"),
            required<&K::parallelism>("parallelism"),
            required<&K::salt>("salt"),
        };
        return table;
    }
};

// Covers what is authenticated but not encrypted, which is the envelope without its ciphertext. A
// change to this table or to the KdfHeader one can change the bytes from serialize_header, and
// envelopes sealed earlier would then fail to authenticate.
template <>
struct RecordFields<vorlinth_exchange::EnvelopeHeader> {
    static constexpr std::string_view expecting = "struct EnvelopeHeader";
    static std::span<const Field<vorlinth_exchange::EnvelopeHeader>> fields() {
        using H = vorlinth_exchange::EnvelopeHeader;
        static constexpr Field<H> table[] = {
            required<&H::schema>("schema"),
            required<&H::revision>("revision"),
            optional<&H::parent_revision>("parent_revision", Absent::Null, InArray::Optional),
            required<&H::kdf>("kdf"),
            required<&H::nonce>("nonce"),
        };
        return table;
    }
};

// A field added here but not to the header table is stored without being authenticated. The
// ciphertext is left out of the header on purpose of order: the header has to be complete before
// the ciphertext exists.
template <>
struct RecordFields<vorlinth_exchange::EncryptedEnvelope> {
    static constexpr std::string_view expecting = "struct EncryptedEnvelope";
    static std::span<const Field<vorlinth_exchange::EncryptedEnvelope>> fields() {
        using E = vorlinth_exchange::EncryptedEnvelope;
        static constexpr Field<E> table[] = {
            required<&E::schema>("schema"),
            required<&E::revision>("revision"),
            optional<&E::parent_revision>("parent_revision", Absent::Null, InArray::Required),
            required<&E::kdf>("kdf"),
            required<&E::nonce>("nonce"),
            required<&E::ciphertext>("ciphertext"),
        };
        return table;
    }
};

}  // namespace vorlinth_domain::json

namespace vorlinth_exchange {
namespace json = vorlinth_domain::json;

SyncResult<std::string> EncryptedEnvelope::serialize() const {
    std::string out;
    VL_TRY_VOID(json::write_document(*this, out, json::Layout::Pretty));
    return out;
}

// Checks only the JSON and its fields. The schema number, the base64 texts and the KDF bounds are
// left to the decrypting functions.
SyncResult<EncryptedEnvelope> EncryptedEnvelope::deserialize(std::string_view text) {
    return VL_TRY(json::read_document<EncryptedEnvelope>(text));
}

SyncResult<std::string> serialize_header(const EnvelopeHeader& header) {
    std::string out;
    VL_TRY_VOID(json::write_document(header, out, json::Layout::Compact));
    return out;
}

}  // namespace vorlinth_exchange
