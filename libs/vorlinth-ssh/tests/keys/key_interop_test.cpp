// Key files written here must open in OpenSSH, and OpenSSH's own key files
// must open here.
#include <gtest/gtest.h>
#include <libssh/libssh.h>
#include <sys/stat.h>

#include "key_file_tools.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {
namespace {

using testing::generated_rsa_key;
using testing::keygen_fingerprint;
using testing::keygen_key;
using testing::ssh_keygen;

struct WrittenPair {
    const char* label;
    bool rsa;
    std::optional<std::string> passphrase;

    friend void PrintTo(const WrittenPair& pair, std::ostream* out) { *out << pair.label; }
};

class WrittenPairTest : public ::testing::TestWithParam<WrittenPair> {};

// The pair opens in ssh-keygen with the comment inside, its fingerprint is
// OpenSSH's, and it reads back here with the same key and comment.
TEST_P(WrittenPairTest, OpensInOpenSshAndReadsBack) {
    const auto& param = GetParam();
    test_support::TempDir dir;
    PrivateKey key = param.rsa ? generated_rsa_key() : *PrivateKey::generate(KeyAlgorithm::Ed25519);
    key.set_comment(managed_key_comment("work laptop ✓"));
    std::optional<SecretString> passphrase;
    if (param.passphrase) passphrase.emplace(*param.passphrase);
    auto path = dir / "keys" / "managed" / "3f1c";

    auto info = write_managed_key_pair(path, key, passphrase);
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->algorithm, param.rsa ? "ssh-rsa" : "ssh-ed25519");
    EXPECT_EQ(info->encrypted, param.passphrase.has_value());
    EXPECT_EQ(info->public_key, key.public_key().to_openssh() + " work laptop ✓");

    EXPECT_EQ(testing::file_mode(path), 0600u);
    EXPECT_EQ(testing::file_mode(path.parent_path()), 0700u);
    EXPECT_EQ(testing::file_mode(dir / "keys"), 0700u);
    EXPECT_EQ(test_support::read_file(public_key_path(path)), info->public_key + "\n");
    auto text = test_support::read_file(path);
    EXPECT_TRUE(text.starts_with("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    EXPECT_TRUE(text.ends_with("\n-----END OPENSSH PRIVATE KEY-----\n"));
    EXPECT_EQ(text.find('\r'), std::string::npos);

    std::vector<std::string> args{"-y", "-f", path.string()};
    if (param.passphrase) args.insert(args.begin(), {"-P", *param.passphrase});
    auto derived = ssh_keygen(args);
    ASSERT_TRUE(derived.ok()) << derived.err;
    EXPECT_EQ(derived.out, info->public_key + "\n");
    EXPECT_EQ(keygen_fingerprint(path), info->fingerprint);
    EXPECT_EQ(keygen_fingerprint(public_key_path(path)), info->fingerprint);

    auto loaded = read_private_key(path, passphrase);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->encrypted, param.passphrase.has_value());
    EXPECT_EQ(loaded->key.public_key(), key.public_key());
    EXPECT_EQ(loaded->key.comment(), "work laptop ✓");
}

INSTANTIATE_TEST_SUITE_P(Pairs, WrittenPairTest,
                         ::testing::Values(WrittenPair{"Ed25519", false, std::nullopt},
                                           WrittenPair{"Ed25519Encrypted", false, "correct horse"},
                                           WrittenPair{"RsaEncrypted", true, "battery staple"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KeyInteropTest, EncryptedFileUsesAes256CtrUnderBcryptAndOpensElsewhere) {
    test_support::TempDir dir;
    auto key = *PrivateKey::generate(KeyAlgorithm::Ed25519);
    auto path = dir / "id";
    ASSERT_TRUE(write_managed_key_pair(path, key, SecretString("pw")));
    // ssh-keygen re-encrypts with a new passphrase only after decrypting ours
    // with the old one: that exercises our cipher and key derivation once more.
    auto changed = ssh_keygen({"-p", "-P", "pw", "-N", "new", "-f", path.string()});
    ASSERT_TRUE(changed.ok()) << changed.err;
    auto loaded = read_private_key(path, SecretString("new"));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->key.public_key(), key.public_key());

    // The SSH protocol library logs in with these files, so it must open ours too.
    ASSERT_TRUE(write_managed_key_pair(dir / "for-libssh", key, SecretString("pw")));
    ssh_key imported = nullptr;
    ASSERT_EQ(ssh_pki_import_privkey_file((dir / "for-libssh").c_str(), "pw", nullptr, nullptr, &imported), SSH_OK);
    char* base64 = nullptr;
    ASSERT_EQ(ssh_pki_export_pubkey_base64(imported, &base64), SSH_OK);
    EXPECT_EQ(key.public_key().to_openssh(), std::string("ssh-ed25519 ") + base64);
    ssh_string_free_char(base64);
    ssh_key_free(imported);

    // Our own encryption is aes256-ctr under bcrypt with 16 rounds.
    const SecretString pw("pw");
    auto text = *encode_openssh_private_key(key, &pw);
    auto body_start = text.find('\n') + 1;
    std::string body;
    for (char c : text.substr(body_start, text.find("-----END") - body_start)) {
        if (c != '\n') body.push_back(c);
    }
    test_support::ProcessOptions options;
    options.stdin_data = body;
    auto decoded = test_support::run_process({"base64", "-d"}, std::chrono::seconds(10), options).out;
    EXPECT_NE(decoded.find("aes256-ctr"), std::string::npos);
    auto kdf = decoded.find("bcrypt");
    ASSERT_NE(kdf, std::string::npos);
    // bcrypt, then the options: string(salt of 16 bytes) and rounds 16.
    EXPECT_EQ(decoded.substr(kdf + 6, 8), std::string("\0\0\0\x18\0\0\0\x10", 8));
    EXPECT_EQ(decoded.substr(kdf + 6 + 8 + 16, 4), std::string("\0\0\0\x10", 4));
}

TEST(KeyInteropTest, GeneratedRsaKeyHas4096BitsAndExponent65537) {
    const auto& key = generated_rsa_key();
    EXPECT_EQ(key.algorithm(), "ssh-rsa");
    EXPECT_EQ(key.bits(), 4096u);
    // The blob: string "ssh-rsa", then mpint e.
    EXPECT_EQ(key.public_key().blob().substr(11, 7), std::string("\0\0\0\x03\x01\x00\x01", 7));
}

struct KeygenFile {
    const char* label;
    std::vector<std::string> options;
    bool expect_looks_encrypted;  // by the text markers alone

    friend void PrintTo(const KeygenFile& file, std::ostream* out) { *out << file.label; }
};

class KeygenFileTest : public ::testing::TestWithParam<KeygenFile> {};

// Encrypted files that ssh-keygen writes, in each of its formats: no
// passphrase asks for one, a wrong one is an invalid key, the right one opens
// the same key that ssh-keygen fingerprints.
TEST_P(KeygenFileTest, EncryptedFileNeedsTheRightPassphrase) {
    const auto& param = GetParam();
    test_support::TempDir dir;
    auto path = keygen_key(dir.path(), "key", param.options, "s3cret");
    EXPECT_EQ(looks_encrypted(test_support::read_file(path)), param.expect_looks_encrypted);

    auto missing = read_private_key(path, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), ManagedKeyError::passphrase_required());

    auto wrong = read_private_key(path, SecretString("not it"));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, ManagedKeyErrorKind::InvalidKey) << wrong.error().message();

    auto loaded = read_private_key(path, SecretString("s3cret"));
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_TRUE(loaded->encrypted);
    EXPECT_EQ(loaded->key.public_key().fingerprint(), keygen_fingerprint(path));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KeygenFileTest,
    ::testing::Values(KeygenFile{"OpenSshEd25519", {"-t", "ed25519"}, false},
                      KeygenFile{"OpenSshEcdsa384", {"-t", "ecdsa", "-b", "384"}, false},
                      KeygenFile{"OpenSshRsaLibsshCipher", {"-t", "rsa", "-b", "2048", "-Z", "aes128-cbc"}, false},
                      KeygenFile{"LegacyPemRsa", {"-t", "rsa", "-b", "2048", "-m", "PEM"}, true},
                      KeygenFile{"Pkcs8Ecdsa", {"-t", "ecdsa", "-m", "PKCS8"}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A cipher this program cannot undo still asks for the passphrase first, and
// then names the cipher.
TEST(KeyInteropTest, UnsupportedCipherAsksForThePassphraseFirst) {
    test_support::TempDir dir;
    auto path = keygen_key(dir.path(), "key", {"-t", "ed25519", "-Z", "chacha20-poly1305@openssh.com"}, "pw");
    auto missing = read_private_key(path, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), ManagedKeyError::passphrase_required());
    auto given = read_private_key(path, SecretString("pw"));
    ASSERT_FALSE(given);
    EXPECT_EQ(given.error(), ManagedKeyError::invalid_key("unsupported cipher chacha20-poly1305@openssh.com"));
    EXPECT_TRUE(openssh_key_is_encrypted(test_support::read_file(path)));
}

// Unencrypted files of ssh-keygen decode to the key it fingerprints, keep
// their comment, and are not reported as encrypted even with a passphrase.
TEST(KeyInteropTest, UnencryptedKeygenFilesDecode) {
    test_support::TempDir dir;
    for (auto options :
         {std::vector<std::string>{"-t", "ed25519"}, std::vector<std::string>{"-t", "ecdsa"},
          std::vector<std::string>{"-t", "ecdsa", "-b", "521"}, std::vector<std::string>{"-t", "rsa", "-b", "2048"},
          std::vector<std::string>{"-t", "rsa", "-b", "2048", "-m", "PEM"}}) {
        auto name = "key" + std::to_string(options.size()) + options[1];
        auto path = keygen_key(dir.path(), name, options);
        for (const auto& passphrase : {std::optional<SecretString>{}, std::optional<SecretString>{"unused"}}) {
            auto loaded = read_private_key(path, passphrase);
            ASSERT_TRUE(loaded) << name << ": " << loaded.error().message();
            EXPECT_FALSE(loaded->encrypted) << name;
            EXPECT_EQ(loaded->key.public_key().fingerprint(), keygen_fingerprint(path)) << name;
        }
        bool pem = options.size() == 6;
        EXPECT_EQ(read_private_key(path, std::nullopt)->key.comment(), pem ? "" : "made by ssh-keygen") << name;
    }
}

// An imported key written again as a managed pair: the new comment replaces
// the old one and OpenSSH derives the same public key.
TEST(KeyInteropTest, ImportedKeyIsWrittenAgainWithTheNewComment) {
    test_support::TempDir dir;
    auto source = keygen_key(dir.path(), "source", {"-t", "ecdsa"}, "old");
    auto loaded = read_private_key(source, SecretString("old"));
    ASSERT_TRUE(loaded) << loaded.error().message();
    loaded->key.set_comment(managed_key_comment("   "));
    auto info = write_managed_key_pair(dir / "managed", loaded->key, SecretString("old"));
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->fingerprint, keygen_fingerprint(source));
    auto derived = ssh_keygen({"-y", "-P", "old", "-f", (dir / "managed").string()});
    ASSERT_TRUE(derived.ok()) << derived.err;
    EXPECT_EQ(derived.out, info->public_key + "\n");
    EXPECT_TRUE(info->public_key.ends_with(" VORLINTH managed key"));
}

}  // namespace
}  // namespace vorlinth_ssh
