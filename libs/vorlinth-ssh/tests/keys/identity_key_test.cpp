// Whether a stored identity's key needs its passphrase: its metadata first,
// the key file where it has none.
#include "vorlinth_ssh/keys/identity_key.hpp"

#include <gtest/gtest.h>

#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_ssh {
namespace {

namespace vd = vorlinth_domain;

TEST(IdentityKeyEncrypted, MetadataDecidesElseTheKeyFile) {
    test_support::TempDir dir;
    auto key = PrivateKey::generate(KeyAlgorithm::Ed25519);
    ASSERT_TRUE(key);
    const SecretString phrase("identity key phrase");
    const auto plain = (dir / "plain").string();
    const auto locked = (dir / "locked").string();
    test_support::write_file(plain, *encode_openssh_private_key(*key, nullptr));
    test_support::write_file(locked, *encode_openssh_private_key(*key, &phrase));
    const auto missing = (dir / "missing").string();

    const auto metadata = [](bool encrypted) {
        return vd::SshKeyMetadata{"ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", encrypted, true};
    };
    struct Case {
        const char* name;
        vd::IdentityKind kind;
        std::optional<vd::SshKeyMetadata> key;
        bool encrypted;
    };
    const Case cases[] = {
        {"plain file", {vd::IdentityKind::PrivateKey{plain}}, std::nullopt, false},
        {"encrypted file", {vd::IdentityKind::PrivateKey{locked}}, std::nullopt, true},
        {"missing file", {vd::IdentityKind::PrivateKey{missing}}, std::nullopt, false},
        {"metadata says encrypted", {vd::IdentityKind::PrivateKey{plain}}, metadata(true), true},
        {"metadata says plain", {vd::IdentityKind::PrivateKey{locked}}, metadata(false), false},
        {"certificate with an encrypted key", {vd::IdentityKind::Certificate{locked, "/c"}}, std::nullopt, true},
        {"certificate with a plain key", {vd::IdentityKind::Certificate{plain, "/c"}}, std::nullopt, false},
        {"password", {vd::IdentityKind::Password{}}, std::nullopt, false},
        {"agent", {vd::IdentityKind::Agent{}}, metadata(true), false},
    };
    for (const auto& c : cases) {
        vd::Identity identity;
        identity.name = c.name;
        identity.kind = c.kind;
        identity.key = c.key;
        EXPECT_EQ(identity_key_encrypted(identity), c.encrypted) << c.name;
    }
}

}  // namespace
}  // namespace vorlinth_ssh
