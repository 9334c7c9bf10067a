/*
 * Seals sample data into the encrypted JSON envelope, opens it again, and checks which damaged or
 * altered envelopes are refused and with which error. Most cases take one good export, change a
 * single piece of its text and compare the kind of error that decryption gives. The kinds also
 * show the order of the checks: passphrase, size, JSON form, KDF limits, Base64 fields, and only
 * then the authentication of the content. The last test goes past the envelope to the schema
 * number inside the decrypted data.
 */
#include "vorlinth_exchange/sync_envelope.hpp"

#include <gtest/gtest.h>

#include "sync_sample.hpp"

using namespace vorlinth_exchange;
using namespace vorlinth_domain;

namespace {

constexpr std::string_view kPassphrase = "correct horse battery";

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

AppData sample_data() {
    return samples::sample_sync_data();
}

// The passphrase defaults to the right one, so a case that alters only the bytes fails on those
// bytes alone.
SyncError::Kind decrypt_error(std::string_view bytes, std::string_view passphrase = kPassphrase) {
    const auto result = decrypt_vault_export(bytes, passphrase);
    return result ? SyncError::Kind::Io : result.error().kind();  // Io: "it decrypted"
}

TEST(SyncEnvelope, ExportsStripLocalRecordsAndDecryptBack) {
    const AppData data = sample_data();
    // Compared after the exports, to show that stripping works on a copy and leaves the caller's
    // data whole.
    const AppData copy = data;
    const auto first = encrypt_vault_export(data, kPassphrase);
    const auto second = encrypt_vault_export(data, kPassphrase);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(data, copy);
    // Equal texts would mean that revision, salt and nonce had all been used twice.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->starts_with("{\n  \"schema\": 1,\n  \"revision\": \"")) << *first;
    EXPECT_NE(first->find("\n  \"parent_revision\": null,\n  \"kdf\": {\n    \"algorithm\": \"argon2id-v19\",\n"
                          "    \"memory_kib\": 19456,\n    \"iterations\": 2,\n    \"parallelism\": 1,\n"),
              std::string::npos)
        << *first;
    EXPECT_TRUE(first->ends_with("\"\n}"));

    const auto opened = decrypt_vault_export(*first, kPassphrase);
    ASSERT_TRUE(opened) << opened.error().message();
    // What comes back is the stripped data and not the original: the local records never enter the
    // envelope.
    const AppData stripped = strip_for_sync(data);
    EXPECT_EQ(*opened, stripped);
    EXPECT_TRUE(stripped.identities.empty());
    EXPECT_TRUE(stripped.recent_hosts.empty());
    EXPECT_FALSE(stripped.session_log_settings.enabled);
    // The host's link must go together with the identities, or it would point at a record the
    // other computer does not have; the login falls back to a password.
    EXPECT_FALSE(stripped.hosts[0].identity_id);
    EXPECT_TRUE(stripped.hosts[0].authentication.is<HostAuthentication::Password>());
    EXPECT_EQ(*local_sync_digest(stripped), *local_sync_digest(strip_for_sync(data)));
    EXPECT_EQ(local_sync_digest(stripped)->size(), 43u);

    // A wrong passphrase only yields a wrong key, which looks the same as damaged data, so one
    // message names both causes.
    EXPECT_EQ(decrypt_error(*first, "another passphrase"), SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(decrypt_vault_export(*first, "another passphrase").error().message(),
              "sync data authentication failed (wrong passphrase or damaged data)");
    // White space after the closing brace is accepted; any other character there makes the JSON
    // invalid.
    EXPECT_EQ(decrypt_error(*first + "\n"), SyncError::Kind::Io);
    EXPECT_EQ(decrypt_error(*first + "x"), SyncError::Kind::Json);
}

TEST(SyncEnvelope, PassphrasesAreCountedInCharacters) {
    const std::string hangul = "\xEA\xB0\x80";  // one syllable, three bytes
    // Twelve syllables take 36 bytes and pass. Eleven take 33, which a count of bytes would let
    // through.
    EXPECT_TRUE(check_sync_passphrase(repeat(hangul, 12)));
    EXPECT_EQ(check_sync_passphrase(repeat(hangul, 11)).error().message(),
              "sync passphrase must contain at least 12 characters");
    EXPECT_TRUE(check_sync_passphrase(std::string(1024, 'a')));
    EXPECT_EQ(check_sync_passphrase(std::string(1025, 'a')).error().message(),
              "sync passphrase is longer than the 1024 character safety limit");
    EXPECT_EQ(encrypt_vault_export(AppData{}, "short").error().kind(), SyncError::Kind::WeakPassphrase);
    // The passphrase is checked before the size and the form of the bytes.
    EXPECT_EQ(decrypt_error(std::string(kEnvelopeSizeLimit + 1, 'x'), "11 letters!"), SyncError::Kind::WeakPassphrase);
    // One byte over the limit is refused by size; at exactly the limit the parser runs and finds
    // nothing but blanks.
    EXPECT_EQ(decrypt_error(std::string(kEnvelopeSizeLimit + 1, ' ')), SyncError::Kind::RemoteTooLarge);
    EXPECT_EQ(decrypt_error(std::string(kEnvelopeSizeLimit, ' ')), SyncError::Kind::Json);
}

TEST(SyncEnvelope, TheReaderIsStrict) {
    const std::string text = *encrypt_vault_export(AppData{}, kPassphrase);
    const auto envelope = *EncryptedEnvelope::deserialize(text);
    // Each call edits a fresh copy of the good text at the first match, so changes never add up. A
    // pattern that is not found fails the test, and replace then throws std::out_of_range.
    const auto with = [&](std::string_view from, std::string_view to) {
        std::string changed = text;
        const auto at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return changed.replace(at, from.size(), to);
    };
    // Many JSON readers quietly keep one of two equal names; this one has to refuse, even though
    // both values agree.
    EXPECT_EQ(decrypt_error(with("\"schema\": 1,", "\"schema\": 1, \"schema\": 1,")), SyncError::Kind::Json);
    EXPECT_NE(decrypt_vault_export(with("\"schema\": 1,", "\"schema\": 1, \"schema\": 1,"), kPassphrase)
                  .error()
                  .message()
                  .find("duplicate field `schema`"),
              std::string::npos);
    EXPECT_EQ(decrypt_vault_export(with("\"schema\": 1,", "\"schema\": 2,"), kPassphrase).error().message(),
              "unsupported sync envelope schema 2");
    // 4294967296 is 2^32, one more than 32 bits hold. Cut to 32 bits it would read as 0 and be
    // reported as an unsupported schema; the Json kind shows that it is refused as a number.
    EXPECT_EQ(decrypt_error(with("\"schema\": 1,", "\"schema\": 4294967296,")), SyncError::Kind::Json);
    EXPECT_EQ(decrypt_error(with("\"nonce\"", "\"other\"")), SyncError::Kind::Json);
    // Drops the parent revision and adds an unknown field. It still decrypts: an absent parent
    // counts as null, and unknown fields are ignored.
    EXPECT_EQ(decrypt_error(with("\"parent_revision\": null,", "\"extra\": [1],")), SyncError::Kind::Io);
    EXPECT_EQ(decrypt_error(with("\"iterations\": 2", "\"iterations\": 1")), SyncError::Kind::InvalidKdfParameters);
    EXPECT_EQ(decrypt_error(with("\"parallelism\": 1", "\"parallelism\": 17")), SyncError::Kind::InvalidKdfParameters);
    EXPECT_EQ(decrypt_error(with("argon2id-v19", "Argon2id-v19")), SyncError::Kind::InvalidKdfParameters);
    EXPECT_EQ(decrypt_error(with("\"memory_kib\": 19456", "\"memory_kib\": 19455")),
              SyncError::Kind::InvalidKdfParameters);
    // The ceilings too: refused before a derivation of over 1 GiB or 20 passes starts.
    EXPECT_EQ(decrypt_error(with("\"memory_kib\": 19456", "\"memory_kib\": 1048577")),
              SyncError::Kind::InvalidKdfParameters);
    EXPECT_EQ(decrypt_error(with("\"iterations\": 2", "\"iterations\": 21")), SyncError::Kind::InvalidKdfParameters);
    EXPECT_EQ(decrypt_error(with("\"parallelism\": 1", "\"parallelism\": 0")), SyncError::Kind::InvalidKdfParameters);
    // 20 Base64 characters decode to 15 bytes, too short for the salt.
    EXPECT_EQ(decrypt_error(with(envelope.kdf.salt, "AAAAAAAAAAAAAAAAAAAA")), SyncError::Kind::MalformedEnvelope);
    // Before "==" only the top two bits of the last letter count; "B" sets one of the four unused
    // bits, and such a second spelling of the same bytes is refused.
    EXPECT_EQ(decrypt_error(with(envelope.kdf.salt, "AAAAAAAAAAAAAAAAAAAAAB==")), SyncError::Kind::MalformedEnvelope);
    // 31 characters and one "=" decode to 23 bytes. The 32 characters used further down give 24,
    // the right length, and so get as far as the authentication.
    EXPECT_EQ(decrypt_error(with(envelope.nonce, std::string(31, 'A') + "=")), SyncError::Kind::MalformedEnvelope);

    // Every header value is authenticated, the layout is not.
    EXPECT_EQ(decrypt_error(with("\"memory_kib\": 19456", "\"memory_kib\": 19457")),
              SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(decrypt_error(
                  with("\"parent_revision\": null", "\"parent_revision\": \"" + Uuid::new_v4().hyphenated() + "\"")),
              SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(decrypt_error(with(envelope.revision.hyphenated(), Uuid::new_v4().hyphenated())),
              SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(decrypt_error(with(envelope.nonce, std::string(32, 'A'))), SyncError::Kind::AuthenticationFailed);
    std::string compact = text;
    // Only the line breaks go and the indentation stays; it still opens because the header is
    // authenticated by its values and not by its text.
    std::erase(compact, '\n');
    EXPECT_EQ(decrypt_error(compact), SyncError::Kind::Io);
}

TEST(SyncEnvelope, PayloadSchemaIsChecked) {
    // This number lies inside the encrypted data, apart from the envelope's own schema. Encryption
    // does not check it, so both values seal without error and are refused only after decryption.
    for (std::uint32_t schema : {0u, 26u}) {
        AppData data;
        data.schema_version = schema;
        const auto envelope = encrypt_sync_envelope(data, kPassphrase, std::nullopt);
        ASSERT_TRUE(envelope);
        const auto opened = decrypt_sync_envelope(*envelope, kPassphrase);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message(), "unsupported synced vault schema " + std::to_string(schema));
    }
}

}  // namespace
