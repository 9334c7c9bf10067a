/*
 * Checks the verification of SSH signatures over release files, together with the base64 and white
 * space helpers that reading them calls for. The fixture signs one file once per variant, and most
 * tests take a good signature apart, change one field, put it together again and compare the
 * refusal text. Those texts also pin the order of the checks, since input with two defects must
 * report the earlier one. The last tests cover keys that are no valid points, the built-in release
 * key and the decoders.
 */
#include "kestrune_update/release_sig.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "kestrune_update/build_settings.hpp"
#include "sig_blobs.hpp"
#include "test_support/release_signing_key.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;
namespace rs = kestrune_update::release_sig;
using sig_blobs::Bytes;

namespace {

// A release file, the test's key and another one, and ssh-keygen's
// signatures of the file by both.
class ReleaseSignature : public ::testing::Test {
protected:
    // The signatures are made once, as each needs a signing run, and the tests only read them. The
    // file must be written before the first signature and stay unchanged afterwards, or every good
    // signature here would stop matching.
    static void SetUpTestSuite() {
        shared_ = new Shared;
        test_support::write_file(shared_->file, "vorlinth_0.3.16_linux_amd64.deb\ncontents\n");
        shared_->by_key = shared_->key.sign(shared_->file);
        shared_->by_key_sha256 = shared_->key.sign(shared_->file, "sha256");
        // Differs from the good signature only in the capital letter of its namespace, which must
        // be enough for a refusal.
        shared_->by_key_capital_namespace = shared_->key.sign(shared_->file, "sha512", "File");
        shared_->by_other = shared_->other.sign(shared_->file);
        shared_->by_other_capital_namespace = shared_->other.sign(shared_->file, "sha512", "File");
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }

    // The order of the members matters: file is initialised from dir, so dir has to be declared
    // before it.
    struct Shared {
        test_support::TempDir dir{"release-sig"};
        std::filesystem::path file = dir / "release.deb";
        test_support::ReleaseSigningKey key;
        test_support::ReleaseSigningKey other;
        std::string by_key, by_key_sha256, by_key_capital_namespace, by_other, by_other_capital_namespace;
    };
    static Shared* shared_;

    // The expected key in SSH wire form. If the base64 did not decode, value() would throw and
    // fail the test at once.
    static Bytes key_blob() { return ku::decode_base64(shared_->key.blob_base64()).value(); }
    // Parses the good signature anew on each call, so a test may change the result without
    // touching the shared text.
    static sig_blobs::Fields fields() { return sig_blobs::fields_of(sig_blobs::blob_of(shared_->by_key)); }

    // Holds the file and the key fixed, so that the signature text is the only thing that varies
    // between calls.
    static std::expected<void, std::string> verify(std::string_view text) {
        return rs::verify_ssh_signature(shared_->file, text, key_blob());
    }
};
ReleaseSignature::Shared* ReleaseSignature::shared_ = nullptr;

// Gives the refusal the same shape as a failed verification, so that EXPECT_EQ checks the failure
// and its text in one step.
std::unexpected<std::string> refused(std::string_view text) {
    return std::unexpected(std::string(text));
}

// S + L, the same scalar written non-canonically (little-endian, 32 bytes).
Bytes plus_group_order(Bytes s) {
    // The order L of the Ed25519 base point, lowest byte first. Adding L to S leaves the point S
    // times B unchanged, so the result satisfies the same equation but is out of the range below L
    // that strict verification demands.
    static constexpr std::uint8_t kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                                0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    unsigned carry = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        // For example 0x20 + 0xed is 0x10d: the cast keeps 0x0d and the carry of 1 goes into the
        // next byte.
        const unsigned sum = s[i] + kOrder[i] + carry;
        s[i] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    // No carry is left over for a valid S: it is below L, so the sum is below 2L, which fits well
    // within 32 bytes.
    return s;
}

}  // namespace

TEST_F(ReleaseSignature, SignaturesOfSshKeygenVerifyWithEitherHash) {
    EXPECT_TRUE(verify(shared_->by_key));
    EXPECT_TRUE(verify(shared_->by_key_sha256));
    // Signing without a named hash gives sha512, which the rows that swap the hash name rely on.
    EXPECT_EQ(fields().hash_algorithm, sig_blobs::bytes_of("sha512"));
    EXPECT_EQ(sig_blobs::fields_of(sig_blobs::blob_of(shared_->by_key_sha256)).hash_algorithm,
              sig_blobs::bytes_of("sha256"));
}

TEST_F(ReleaseSignature, TheArmourMayCarryTextAroundItAndWhitespaceInside) {
    const std::string good = shared_->by_key;
    // The base64 body lies between the end of the first line and the end marker. Only that part
    // gets extra white space, since the markers themselves must stay whole.
    const std::size_t body = good.find('\n') + 1;
    const std::size_t body_end = good.find("-----END");
    std::string spaced = good.substr(0, body);
    // Scatters blanks after particular letters instead of at line ends, so they also fall inside
    // groups of four base64 characters.
    for (char c : good.substr(body, body_end - body)) {
        spaced.push_back(c);
        if (c == 'A') spaced += " \t";
        if (c == 'B') spaced += "\r\n\v\f";
    }
    spaced += good.substr(body_end);
    // A no-break space and a line separator count as white space too.
    std::string unicode = good;
    unicode.insert(body + 5, "\u00a0\u2028");
    // In the last text a stray end marker comes before the signature and a stray begin marker
    // after it. Neither may be taken for the real pair.
    for (const std::string& text : {"leading words\n" + good + "trailing words", spaced, unicode,
                                    "-----END SSH SIGNATURE-----\n" + good + "-----BEGIN SSH SIGNATURE-----"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(verify(text));
    }
}

TEST_F(ReleaseSignature, BytesAfterTheSignatureFieldAreNotExamined) {
    auto f = fields();
    // These bytes extend the blob past its last field and are not covered by the signature, so
    // verification neither reads nor refuses them.
    f.after = sig_blobs::bytes_of("anything at all");
    EXPECT_TRUE(verify(sig_blobs::armour(sig_blobs::blob_from(f))));
}

// Every refusal with its text, one change at a time from a good signature.
TEST_F(ReleaseSignature, EachRefusalHasItsText) {
    // The text is a function, so each one is built inside the loop under its row's trace, and a
    // failure while building it is reported with the row's name.
    struct Row {
        std::string name;
        std::function<std::string()> text;
        std::string refusal;
    };
    // Turns a change of fields into a row's text: it takes fresh fields of the good signature,
    // applies the change and encodes the result. Lengths are written again on the way, so a
    // shortened signature is still a well-formed blob and gets past the parsing.
    const auto changed = [](std::function<void(sig_blobs::Fields&)> change) {
        return [change] {
            auto f = fields();
            change(f);
            return sig_blobs::armour(sig_blobs::blob_from(f));
        };
    };
    const std::string good = shared_->by_key;
    const std::size_t body = good.find('\n') + 1;
    // Rows with two defects fix the order of the checks: a foreign key with the wrong namespace is
    // reported as a foreign key. Text before the begin marker is normally allowed, so the 0xff
    // byte is refused for not being UTF-8 and not for its place. A hash name that is known but
    // wrong passes the name check and fails only at the signature itself.
    const std::vector<Row> rows = {
        {"not UTF-8", [good] { return "\xff" + good; }, "not an SSH signature"},
        {"no begin marker", [] { return std::string("U1NIU0lH\n-----END SSH SIGNATURE-----\n"); },
         "not an SSH signature"},
        {"no end marker", [good] { return good.substr(0, good.find("-----END")); }, "not an SSH signature"},
        {"a stray * in the armour", [good, body] { return std::string(good).insert(body + 10, "*"); },
         "not an SSH signature"},
        {"shorter than 10 bytes", [] { return sig_blobs::armour(sig_blobs::bytes_of("SSHSIG\0\0\0")); },
         "not an SSH signature"},
        {"wrong magic",
         [] {
             auto blob = sig_blobs::blob_of(shared_->by_key);
             blob[0] = 'X';
             return sig_blobs::armour(blob);
         },
         "not an SSH signature"},
        {"version 2", changed([](auto& f) { f.version = 2; }), "not an SSH signature"},
        {"ends after the version",
         [] {
             auto blob = sig_blobs::blob_of(shared_->by_key);
             // Ten bytes are the six of the magic and the four of the version, so the header is
             // complete and the first field is missing.
             blob.resize(10);
             return sig_blobs::armour(blob);
         },
         "truncated signature"},
        {"a length beyond the blob",
         [] {
             auto blob = sig_blobs::blob_of(shared_->by_key);
             // One byte less leaves the length of the last field pointing one past the end of the
             // blob.
             blob.resize(blob.size() - 1);
             return sig_blobs::armour(blob);
         },
         "truncated signature"},
        {"another key", [] { return shared_->by_other; }, "signed by another key"},
        {"another key with namespace File", [] { return shared_->by_other_capital_namespace; },
         "signed by another key"},
        {"namespace File", [] { return shared_->by_key_capital_namespace; }, "wrong signature namespace"},
        {"signature type ssh-rsa", changed([](auto& f) { f.signature_type = sig_blobs::bytes_of("ssh-rsa"); }),
         "unsupported signature"},
        {"signature of 63 bytes", changed([](auto& f) { f.signature.pop_back(); }), "bad signature"},
        {"signature of 65 bytes", changed([](auto& f) { f.signature.push_back(0); }), "bad signature"},
        {"hash SHA256", changed([](auto& f) { f.hash_algorithm = sig_blobs::bytes_of("SHA256"); }), "unsupported hash"},
        {"hash sha384", changed([](auto& f) { f.hash_algorithm = sig_blobs::bytes_of("sha384"); }), "unsupported hash"},
        {"the other hash named", changed([](auto& f) { f.hash_algorithm = sig_blobs::bytes_of("sha256"); }),
         "signature does not match"},
        {"reserved bytes changed", changed([](auto& f) { f.reserved = sig_blobs::bytes_of("x"); }),
         "signature does not match"},
        {"one bit of the signature", changed([](auto& f) { f.signature[5] ^= 1; }), "signature does not match"},
        // Strict verification: S + L verifies in a lax verifier.
        {"non-canonical S", changed([](auto& f) {
             // An Ed25519 signature is 64 bytes, R in the first half and S in the second; only S
             // is replaced here.
             Bytes s(f.signature.begin() + 32, f.signature.end());
             s = plus_group_order(s);
             std::copy(s.begin(), s.end(), f.signature.begin() + 32);
         }),
         "signature does not match"},
        {"R of small order", changed([](auto& f) {
             std::fill(f.signature.begin(), f.signature.begin() + 32, 0);
             // The neutral element has y = 1, which is encoded as a 1 followed by 31 zero bytes.
             f.signature[0] = 1;  // the neutral element
         }),
         "signature does not match"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(verify(row.text()), refused(row.refusal));
    }
}

TEST_F(ReleaseSignature, ChangedContentDoesNotMatch) {
    test_support::TempDir dir;
    test_support::write_file(dir / "changed.deb", "vorlinth_0.3.16_linux_amd64.deb\ncontents!\n");
    // Both hashes are tried, because each signature names the one the file is digested with.
    EXPECT_EQ(rs::verify_ssh_signature(dir / "changed.deb", shared_->by_key, key_blob()),
              refused("signature does not match"));
    EXPECT_EQ(rs::verify_ssh_signature(dir / "changed.deb", shared_->by_key_sha256, key_blob()),
              refused("signature does not match"));
}

TEST_F(ReleaseSignature, AFileThatCannotBeReadGivesItsErrorText) {
    test_support::TempDir dir;
    // The system's error text comes through as the refusal, so a missing file can be told from a
    // signature that does not match.
    EXPECT_EQ(rs::verify_ssh_signature(dir / "gone.deb", shared_->by_key, key_blob()),
              refused("No such file or directory (os error 2)"));
}

// The key comparison comes first, so the key's own checks only refuse a key
// that the caller handed in and the signature names.
TEST_F(ReleaseSignature, AKeyThatIsNoEd25519PointIsUnsupported) {
    const std::vector<std::pair<std::string, Bytes>> keys = {
        {"small order (the neutral element)", sig_blobs::key_blob_of([] {
             // A validly encoded point that is nevertheless refused as a key because of its small
             // order.
             Bytes p(32, 0);
             p[0] = 1;
             return p;
         }())},
        {"not canonical", sig_blobs::key_blob_of(Bytes(32, 0xFF))},
        {"31 bytes", sig_blobs::key_blob_of(Bytes(31, 7))},
        {"type ssh-rsa",
         [] {
             const Bytes ours = key_blob();
             Bytes blob;
             ku::put_ssh_string(blob, sig_blobs::bytes_of("ssh-rsa"));
             // Skips 19 bytes: a length of 4, the 11 of "ssh-ed25519" and another length of 4.
             // What remains are the 32 raw key bytes, so this blob differs from a good one only in
             // its type name.
             ku::put_ssh_string(blob, Bytes(ours.begin() + 19, ours.end()));
             return blob;
         }()},
    };
    for (const auto& [name, blob] : keys) {
        SCOPED_TRACE(name);
        auto f = fields();
        // The same blob goes into the signature and in as the expected key. Otherwise the
        // comparison would end with "signed by another key" and the check of the key would not be
        // reached.
        f.publickey = blob;
        EXPECT_EQ(rs::verify_ssh_signature(shared_->file, sig_blobs::armour(sig_blobs::blob_from(f)), blob),
                  refused("unsupported key"));
        EXPECT_FALSE(ku::parse_ed25519_public_key(blob));
    }
    // The good key must parse, which shows that the refusals above come from the altered blobs and
    // not from the parser refusing everything.
    EXPECT_TRUE(ku::parse_ed25519_public_key(key_blob()));
}

// A default build's key has no private half anyone holds: it takes no
// release signed by any other.
TEST_F(ReleaseSignature, TheBuiltInKeyRefusesTheTestKeysSignatures) {
    // 68 base64 characters are 17 groups of four, each giving three bytes, which makes the 51
    // checked below.
    EXPECT_EQ(ku::built_in_release_key().size(), 68u);
    const auto built_in = ku::decode_base64(ku::built_in_release_key());
    ASSERT_TRUE(built_in);
    // The 51 bytes are 4 + 11 for the type name and 4 + 32 for the key.
    EXPECT_EQ(built_in->size(), 51u);
    EXPECT_TRUE(ku::parse_ed25519_public_key(*built_in));
    // verify_release_signature takes no key from the caller; the refusal shows that it compares
    // with the built-in one.
    EXPECT_EQ(rs::verify_release_signature(shared_->file, shared_->by_key), refused("signed by another key"));
}

TEST(Base64, SkipsPaddingAndLineBreaksAndRefusesOtherCharacters) {
    struct Row {
        std::string text;
        std::optional<std::string> bytes;
    };
    // Each character adds six bits and whole bytes are taken out as they fill. "YWJjZ" holds 30
    // bits, which is three bytes with six bits dropped, and "YWJjZA" holds 36, which is four bytes
    // with four dropped. Of the white space only line breaks are skipped: a blank makes the text
    // invalid, so it has to be removed beforehand. The URL-safe characters "-" and "_" are refused
    // too.
    const std::vector<Row> rows = {
        {"", ""},
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"Y\r\nW=J=j", "abc"},  // "=" anywhere is skipped
        {"YWJjZA", "abcd"},     // missing padding
        {"YWJjZ", "abc"},       // six bits left over are dropped
        {"YW Jj", std::nullopt},
        {"YWJj*", std::nullopt},
        {"YWJj-_", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto decoded = ku::decode_base64(row.text);
        // Stops the test on a mismatch, so that the row's bytes are there whenever something was
        // decoded.
        ASSERT_EQ(decoded.has_value(), row.bytes.has_value());
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *row.bytes);
        }
    }
}

TEST(StripWhitespace, RemovesUnicodeWhiteSpaceOnly) {
    // U+0085, U+00A0 and U+3000 have the Unicode property White_Space and go. The zero width space
    // U+200B lacks it and stays, despite its name.
    EXPECT_EQ(ku::strip_whitespace(" a\tb\nc\u0085d\u00a0e\u3000f\u200bg "), "abcdef\u200bg");
    // Bytes that are not UTF-8 stay for the decoder to refuse.
    EXPECT_EQ(ku::strip_whitespace("a \xff"), "a\xff");
}
