/*
 * Seals vault data with a passphrase and opens it again, both for sync and for standalone export
 * files. Argon2id turns the passphrase and a random salt into a key, and XChaCha20-Poly1305
 * encrypts the compact JSON under it. The envelope header, with its revisions, KDF settings and
 * nonce, stays readable but is bound to the ciphertext as associated data, so both directions must
 * serialize it to the same bytes. The export pair wraps the sync pair with passphrase, size and
 * schema checks.
 */
#include <argon2.h>
#include <sodium.h>

#include <array>
#include <cstring>

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
using vorlinth_secrets::SecretBuffer;
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
static_assert(kNonceBytes == 24 && kKeyBytes == 32);

// sodium_init returns 1 when the library was already set up, so only a negative result is a
// failure. The static makes it run once, even with several threads, and it must come before random
// bytes are drawn.
bool ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string to_base64(const unsigned char* bytes, std::size_t size) {
    // The encoded length counts the terminating NUL: 16 salt bytes give 24 characters plus one,
    // and the last is dropped below.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

// Strict: canonical padding, zero leftover bits, nothing else in the text.
std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
    // Room for the decoded bytes, rounded up: 24 characters get 21 bytes though a salt needs 16.
    // The extra 3 cover a length that is no multiple of four and keep the buffer from being empty.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // When an end pointer is passed, sodium stops at the first foreign character without failing,
    // so the end must be compared with the end of the text.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// The plaintext of a seal: wiped over its whole allocation when it goes.
struct WipedText {
    std::string text;
    ~WipedText() {
        // Growing to the capacity does not reallocate; it brings the slack behind the text into
        // reach, where bytes of a longer earlier content may remain.
        text.resize(text.capacity());
        vorlinth_secrets::wipe(text.data(), text.size());
    }
};

}  // namespace

SyncResult<SecretBuffer> derive_sync_key(std::string_view passphrase, std::span<const std::uint8_t> salt,
                                         const KdfHeader& kdf) {
    // When decrypting, these values come from the envelope and are used before anything can be
    // authenticated, since the key is needed for that. The bounds cap the work beforehand: memory
    // from 19 MiB (19456 KiB) to 1 GiB (1048576 KiB), 2 to 20 iterations and 1 to 16 lanes.
    if (kdf.algorithm != kKdfAlgorithm || kdf.memory_kib < 19456 || kdf.memory_kib > 1048576 || kdf.iterations < 2 ||
        kdf.iterations > 20 || kdf.parallelism < 1 || kdf.parallelism > 16) {
        return std::unexpected(SyncError::Kind::InvalidKdfParameters);
    }
    SecretBuffer key = SecretBuffer::zeroed(kKeyBytes);
    if (argon2id_hash_raw(kdf.iterations, kdf.memory_kib, kdf.parallelism, passphrase.data(), passphrase.size(),
                          salt.data(), salt.size(), key.data(), key.size()) != ARGON2_OK) {
        return std::unexpected(SyncError::Kind::InvalidKdfParameters);  // the key is wiped as it goes
    }
    return key;
}

SyncResult<EncryptedEnvelope> encrypt_sync_envelope(const AppData& stripped, std::string_view passphrase,
                                                    std::optional<Uuid> parent_revision) {
    if (!ensure_sodium()) return std::unexpected(SyncError::Kind::AuthenticationFailed);
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kNonceBytes> nonce{};
    // Both are drawn afresh for each call, so sealing the same data twice with one passphrase
    // gives a different key and ciphertext. A nonce of 24 bytes is long enough to be picked at
    // random.
    randombytes_buf(salt.data(), salt.size());
    randombytes_buf(nonce.data(), nonce.size());

    EncryptedEnvelope envelope;
    envelope.revision = Uuid::new_v4();
    envelope.parent_revision = parent_revision;
    envelope.kdf.salt = to_base64(salt.data(), salt.size());
    envelope.nonce = to_base64(nonce.data(), nonce.size());
    // Every header field has to be set before this line, because these bytes are authenticated
    // with the ciphertext. A field changed afterwards would make the envelope impossible to open.
    const std::string associated = VL_TRY(serialize_header(envelope.header()));
    const SecretBuffer key = VL_TRY(derive_sync_key(passphrase, salt, envelope.kdf));

    WipedText plaintext;
    VL_TRY_VOID(json::write_app_data(stripped, plaintext.text, json::Layout::Compact));
    // The sealed text is the plaintext plus a 16-byte authentication tag, so 100 bytes become 116.
    std::vector<unsigned char> sealed(plaintext.text.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long sealed_length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            sealed.data(), &sealed_length, reinterpret_cast<const unsigned char*>(plaintext.text.data()),
            plaintext.text.size(), reinterpret_cast<const unsigned char*>(associated.data()), associated.size(),
            nullptr, nonce.data(), key.data()) != 0) {
        return std::unexpected(SyncError::Kind::AuthenticationFailed);
    }
    envelope.ciphertext = to_base64(sealed.data(), static_cast<std::size_t>(sealed_length));
    return envelope;
}

// Decodes and measures the fields, derives the key, authenticates, and only then parses the
// plaintext. Bad base64 or a wrong salt or nonce size is MalformedEnvelope; a wrong passphrase and
// altered data cannot be told apart and both give AuthenticationFailed.
SyncResult<AppData> decrypt_sync_envelope(const EncryptedEnvelope& envelope, std::string_view passphrase) {
    if (!ensure_sodium()) return std::unexpected(SyncError::Kind::AuthenticationFailed);
    const auto salt = from_base64(envelope.kdf.salt);
    if (!salt || salt->size() != kSaltBytes) return std::unexpected(SyncError::Kind::MalformedEnvelope);
    const auto nonce = from_base64(envelope.nonce);
    if (!nonce || nonce->size() != kNonceBytes) return std::unexpected(SyncError::Kind::MalformedEnvelope);
    const auto sealed = from_base64(envelope.ciphertext);
    if (!sealed) return std::unexpected(SyncError::Kind::MalformedEnvelope);
    // Rebuilt from the parsed values, not taken from the received text, so the layout of the
    // stored JSON does not matter.
    const std::string associated = VL_TRY(serialize_header(envelope.header()));
    const SecretBuffer key = VL_TRY(derive_sync_key(passphrase, *salt, envelope.kdf));

    // Without this check the subtraction below would wrap around to a huge size for input shorter
    // than the tag.
    if (sealed->size() < crypto_aead_xchacha20poly1305_ietf_ABYTES) {
        return std::unexpected(SyncError::Kind::AuthenticationFailed);
    }
    WipedText plaintext;
    plaintext.text.resize(sealed->size() - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned long long opened_length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plaintext.text.data()),
                                                   &opened_length, nullptr, sealed->data(), sealed->size(),
                                                   reinterpret_cast<const unsigned char*>(associated.data()),
                                                   associated.size(), nonce->data(), key.data()) != 0) {
        return std::unexpected(SyncError::Kind::AuthenticationFailed);
    }
    plaintext.text.resize(static_cast<std::size_t>(opened_length));
    AppData data = VL_TRY(json::read_app_data(plaintext.text));
    // This is the schema of the decrypted data, separate from that of the envelope. Data with a
    // version above the one this build knows is refused; an older version is returned with its
    // number unchanged.
    if (data.schema_version < 1 || data.schema_version > kCurrentSchemaVersion) {
        return std::unexpected(SyncError::unsupported_payload(data.schema_version));
    }
    return data;
}

// An export has no parent revision, and it loses the same local data as a sync upload because it
// passes through strip_for_sync.
SyncResult<std::string> encrypt_vault_export(const AppData& data, std::string_view passphrase) {
    VL_TRY_VOID(check_sync_passphrase(passphrase));
    const EncryptedEnvelope envelope = VL_TRY(encrypt_sync_envelope(strip_for_sync(data), passphrase, std::nullopt));
    return envelope.serialize();
}

SyncResult<AppData> decrypt_vault_export(std::string_view bytes, std::string_view passphrase) {
    VL_TRY_VOID(check_sync_passphrase(passphrase));
    // The size is checked before parsing, so oversized input never reaches the JSON reader.
    if (bytes.size() > kEnvelopeSizeLimit) return std::unexpected(SyncError::Kind::RemoteTooLarge);
    const EncryptedEnvelope envelope = VL_TRY(EncryptedEnvelope::deserialize(bytes));
    // decrypt_sync_envelope does not compare the envelope schema, so it is done here, before the
    // costly key derivation.
    if (envelope.schema != kEnvelopeSchema) return std::unexpected(SyncError::unsupported_envelope(envelope.schema));
    return decrypt_sync_envelope(envelope, passphrase);
}

}  // namespace vorlinth_exchange
