#include <gtest/gtest.h>

#include <filesystem>

#include "key_file_tools.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_ssh {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using testing::file_mode;
using testing::keygen_key;
using testing::ssh_keygen;

// The "type base64" part of a public key line, without the comment.
std::string key_part(const std::string& line) {
    const auto second_space = line.find(' ', line.find(' ') + 1);
    return line.substr(0, second_space == std::string::npos ? line.find('\n') : second_space);
}

TEST(GenerateManagedKeyTest, WritesAPairThatOpenSshOpensWithThePassphrase) {
    TempDir dir;
    const auto path = dir / "keys" / "id";
    auto info = generate_managed_key(path, KeyAlgorithm::Ed25519, std::string(200, 'n'), SecretString("pass word"));
    ASSERT_TRUE(info.has_value()) << info.error().message();
    EXPECT_TRUE(info->encrypted);
    EXPECT_EQ(info->algorithm, "ssh-ed25519");
    EXPECT_EQ(file_mode(path), 0600u);
    EXPECT_EQ(read_file(public_key_path(path)), info->public_key + "\n");
    EXPECT_TRUE(info->public_key.ends_with(" " + std::string(128, 'n')));
    const auto derived = ssh_keygen({"-y", "-P", "pass word", "-f", path.string()});
    ASSERT_TRUE(derived.ok()) << derived.err;
    EXPECT_EQ(key_part(derived.out), key_part(info->public_key));
    EXPECT_FALSE(ssh_keygen({"-y", "-P", "", "-f", path.string()}).ok());

    // A given but empty passphrase stops everything; so does a taken path.
    const auto other = dir / "keys" / "other";
    auto empty = generate_managed_key(other, KeyAlgorithm::Ed25519, "x", SecretString(""));
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, ManagedKeyErrorKind::EmptyPassphrase);
    EXPECT_FALSE(fs::exists(other));
    const std::string before = read_file(path);
    auto taken = generate_managed_key(path, KeyAlgorithm::Ed25519, "x", std::nullopt);
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error().kind, ManagedKeyErrorKind::DestinationExists);
    EXPECT_EQ(read_file(path), before);
}

TEST(GenerateManagedKeyTest, TheRsaFlagGivesA4096BitKey) {
    TempDir dir;
    const auto path = dir / "rsa";
    auto info = generate_managed_key(path, KeyAlgorithm::Rsa4096, "r", std::nullopt);
    ASSERT_TRUE(info.has_value()) << info.error().message();
    EXPECT_EQ(info->algorithm, "ssh-rsa");
    EXPECT_FALSE(info->encrypted);
    const auto listed = ssh_keygen({"-l", "-f", path.string()});
    ASSERT_TRUE(listed.ok()) << listed.err;
    EXPECT_TRUE(listed.out.starts_with("4096 " + info->fingerprint + " r (RSA)")) << listed.out;
}

TEST(ImportManagedKeyTest, EncryptedSourceNeedsItsPassphraseAndKeepsIt) {
    TempDir dir;
    const auto source = keygen_key(dir.path(), "src", {"-t", "ed25519"}, "old secret");
    const auto path = dir / "keys" / "copy";
    auto without = import_managed_key(source, path, "  ", std::nullopt);
    ASSERT_FALSE(without.has_value());
    EXPECT_EQ(without.error().kind, ManagedKeyErrorKind::PassphraseRequired);
    EXPECT_FALSE(fs::exists(dir / "keys"));

    auto wrong = import_managed_key(source, path, "", SecretString("new secret"));
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().kind, ManagedKeyErrorKind::InvalidKey);

    auto info = import_managed_key(source, path, "  ", SecretString("old secret"));
    ASSERT_TRUE(info.has_value()) << info.error().message();
    EXPECT_TRUE(info->encrypted);
    EXPECT_TRUE(info->public_key.ends_with(" VORLINTH managed key"));
    EXPECT_EQ(key_part(info->public_key), key_part(read_file(public_key_path(source))));
    EXPECT_TRUE(ssh_keygen({"-y", "-P", "old secret", "-f", path.string()}).ok());

    // An unencrypted source gives an unencrypted copy.
    const auto plain = keygen_key(dir.path(), "plain", {"-t", "ed25519"});
    auto copied = import_managed_key(plain, dir / "keys" / "plain-copy", "p", std::nullopt);
    ASSERT_TRUE(copied.has_value());
    EXPECT_FALSE(copied->encrypted);
    EXPECT_TRUE(ssh_keygen({"-y", "-P", "", "-f", (dir / "keys" / "plain-copy").string()}).ok());
}

TEST(RemoveManagedKeyFilesTest, DeletesOnlyDirectlyInsideTheFolder) {
    TempDir dir;
    const auto keys = dir / "keys";
    fs::create_directories(keys / "sub");
    const auto inside = keys / "id";
    write_file(inside, "k");
    write_file(public_key_path(inside), "p");
    for (const auto& elsewhere : {dir / "id", keys / "sub" / "id"}) {
        write_file(elsewhere, "k");
        auto refused = remove_managed_key_files(keys, elsewhere);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, ManagedKeyErrorKind::OutsideKeyDirectory) << elsewhere;
        EXPECT_TRUE(fs::exists(elsewhere));
    }
    // A link to the folder names the same folder.
    fs::create_directory_symlink(keys, dir / "link");
    ASSERT_TRUE(remove_managed_key_files(dir / "link", inside).has_value());
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_FALSE(fs::exists(public_key_path(inside)));

    // Half a pair left behind is finished off; a missing folder is an I/O error.
    write_file(public_key_path(inside), "p");
    ASSERT_TRUE(remove_managed_key_files(keys, inside).has_value());
    EXPECT_FALSE(fs::exists(public_key_path(inside)));
    auto missing = remove_managed_key_files(dir / "absent", dir / "absent" / "id");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, ManagedKeyErrorKind::Io);
}

}  // namespace
}  // namespace vorlinth_ssh
