#include "vorlinth_ssh/keys/managed_key_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "key_file_tools.hpp"
#include "test_support/error_texts.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_ssh {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

PrivateKey ed25519_key(std::string comment = "test") {
    auto key = *PrivateKey::generate(KeyAlgorithm::Ed25519);
    key.set_comment(std::move(comment));
    return key;
}

TEST(ManagedKeyErrorTest, Messages) {
    struct Case {
        ManagedKeyError error;
        const char* text;
    };
    const Case cases[] = {
        {ManagedKeyError::io_failure(IoError::from_errno(ENOENT)),
         "key file operation failed: No such file or directory (os error 2)"},
        {ManagedKeyError::invalid_key("bad"), "private key is invalid or the passphrase is incorrect: bad"},
        {ManagedKeyError::passphrase_required(), "the selected private key is encrypted and requires a passphrase"},
        {ManagedKeyError::not_regular_file("/k/dir"), "the selected key source is not a regular file: /k/dir"},
        {ManagedKeyError::too_large(1048577, 1048576),
         "the selected key source exceeds the 1048576 byte safety limit: 1048577 bytes"},
        {ManagedKeyError::destination_exists("/k/id.pub"), "managed key destination already exists: /k/id.pub"},
        {ManagedKeyError::empty_passphrase(), "a key passphrase cannot be empty"},
        {ManagedKeyError::outside_key_directory("/tmp/x"),
         "managed key path is outside the configured key directory: /tmp/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.message(), c.text);
}

// Whatever already sits at either path stops the write before anything is
// written, and is left as it was.
TEST(WriteManagedKeyPairTest, ExistingDestinationIsRefusedAndNothingWritten) {
    enum class Occupant { PrivateFile, PublicFile, DanglingLinkAtPrivate, FolderAtPublic };
    for (auto occupant :
         {Occupant::PrivateFile, Occupant::PublicFile, Occupant::DanglingLinkAtPrivate, Occupant::FolderAtPublic}) {
        TempDir dir;
        auto path = dir / "id";
        auto pub = public_key_path(path);
        std::filesystem::path taken;
        switch (occupant) {
            case Occupant::PrivateFile:
                write_file(taken = path, "keep me");
                break;
            case Occupant::PublicFile:
                write_file(taken = pub, "keep me");
                break;
            case Occupant::DanglingLinkAtPrivate:
                std::filesystem::create_symlink(dir / "elsewhere", taken = path);
                break;
            case Occupant::FolderAtPublic:
                std::filesystem::create_directory(taken = pub);
                break;
        }
        auto result = write_managed_key_pair(path, ed25519_key(), std::nullopt);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), ManagedKeyError::destination_exists(taken));
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, 1u) << "only the occupant is there";
        EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
        if (occupant == Occupant::PrivateFile || occupant == Occupant::PublicFile) {
            EXPECT_EQ(read_file(taken), "keep me");
        }
    }
}

TEST(WriteNewKeyFileTest, CreatesExclusivelyWithTheAccessOfItsKind) {
    TempDir dir;
    {
        // The process's mask, for these writes only (also when an ASSERT ends the test).
        struct Mask {
            mode_t previous;
            ~Mask() { ::umask(previous); }
        } const mask{::umask(022)};
        ASSERT_TRUE(write_new_key_file(dir / "secret", "abc", KeyFileAccess::OwnerOnly));
        ASSERT_TRUE(write_new_key_file(dir / "secret.pub", "abc\n", KeyFileAccess::Public));
    }
    EXPECT_EQ(testing::file_mode(dir / "secret"), 0600u);
    EXPECT_EQ(testing::file_mode(dir / "secret.pub"), 0644u);
    EXPECT_EQ(read_file(dir / "secret"), "abc");

    // A file that appears between the check and the write still fails the write.
    auto again = write_new_key_file(dir / "secret", "other");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), ManagedKeyError::destination_exists(dir / "secret"));
    EXPECT_EQ(read_file(dir / "secret"), "abc");

    // A link is never followed to create its target.
    std::filesystem::create_symlink(dir / "target", dir / "link");
    EXPECT_EQ(write_new_key_file(dir / "link", "x").error().kind, ManagedKeyErrorKind::DestinationExists);
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));

    auto missing_folder = write_new_key_file(dir / "no" / "such", "x");
    ASSERT_FALSE(missing_folder);
    EXPECT_EQ(missing_folder.error().kind, ManagedKeyErrorKind::Io);
}

// A private key never stays behind without its public half: a name of the
// longest length the file system allows leaves no room for ".pub".
TEST(WriteManagedKeyPairTest, FailedPublicHalfRemovesThePrivateHalf) {
    TempDir dir;
    auto path = dir / std::string(255, 'k');
    auto result = write_managed_key_pair(path, ed25519_key(), std::nullopt);
    ASSERT_FALSE(result);
    ASSERT_EQ(result.error().kind, ManagedKeyErrorKind::Io);
    EXPECT_EQ(result.error().io->code, std::errc::filename_too_long);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(WriteManagedKeyPairTest, EmptyPassphraseIsRefused) {
    TempDir dir;
    auto result = write_managed_key_pair(dir / "id", ed25519_key(), SecretString(""));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), ManagedKeyError::empty_passphrase());
    EXPECT_FALSE(std::filesystem::exists(dir / "id"));
}

TEST(WriteManagedKeyPairTest, CommentlessKeyHasNoTrailingSpace) {
    TempDir dir;
    auto info = write_managed_key_pair(dir / "id", ed25519_key(""), std::nullopt);
    ASSERT_TRUE(info);
    EXPECT_EQ(std::count(info->public_key.begin(), info->public_key.end(), ' '), 1);
    EXPECT_FALSE(info->encrypted);
}

class ReadPrivateKeyTest : public ::testing::Test {
protected:
    TempDir dir;
    // An unencrypted Ed25519 key file written by the program itself.
    std::string key_text() {
        if (text_.empty()) text_ = *encode_openssh_private_key(ed25519_key());
        return text_;
    }

private:
    std::string text_;
};

TEST_F(ReadPrivateKeyTest, SizeLimitHoldsAtTheExactByte) {
    // A valid key followed by blank lines up to the limit is still read.
    auto path = dir / "big";
    std::string text = key_text();
    text.resize(MAX_KEY_FILE_SIZE, '\n');
    write_file(path, text);
    auto loaded = read_private_key(path, std::nullopt);
    ASSERT_TRUE(loaded) << loaded.error().message();

    text.push_back('\n');
    write_file(path, text);
    auto refused = read_private_key(path, std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ManagedKeyError::too_large(1048577, 1048576));
}

TEST_F(ReadPrivateKeyTest, EmptyPassphraseIsRefusedBeforeOpening) {
    auto result = read_private_key(dir / "does-not-exist", SecretString(""));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), ManagedKeyError::empty_passphrase());
}

TEST_F(ReadPrivateKeyTest, SourcesThatAreNotRegularFiles) {
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A named pipe without a writer must not hang the read.
    for (const auto& name : {"folder", "fifo"}) {
        auto result = read_private_key(dir / name, std::nullopt);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(), ManagedKeyError::not_regular_file(dir / name));
    }
    auto missing = read_private_key(dir / "missing", std::nullopt);
    ASSERT_FALSE(missing);
    ASSERT_EQ(missing.error().kind, ManagedKeyErrorKind::Io);
    EXPECT_TRUE(missing.error().io->is_not_found());
}

TEST_F(ReadPrivateKeyTest, SymbolicLinkToAKeyIsFollowed) {
    write_file(dir / "real", key_text());
    std::filesystem::create_symlink(dir / "real", dir / "link");
    EXPECT_TRUE(read_private_key(dir / "link", std::nullopt));
}

TEST_F(ReadPrivateKeyTest, DamagedFilesAreInvalidKeys) {
    std::string text = key_text();
    std::string broken_body = text;
    broken_body[60] = broken_body[60] == 'A' ? 'B' : 'A';  // inside the Base64 of the key data
    const std::pair<const char*, std::string> cases[] = {
        {"not a key", "hello\n"},
        {"no end line", text.substr(0, text.find("-----END"))},
        {"damaged body", broken_body},
        {"putty, unencrypted", "PuTTY-User-Key-File-3: ssh-ed25519\nEncryption: NONE\n"},
    };
    for (const auto& [label, content] : cases) {
        write_file(dir / "key", content);
        auto result = read_private_key(dir / "key", std::nullopt);
        ASSERT_FALSE(result) << label;
        EXPECT_EQ(result.error().kind, ManagedKeyErrorKind::InvalidKey) << label << ": " << result.error().message();
    }
}

// Markers alone decide for formats the decoder cannot open: a lower-case
// legacy header or a PuTTY file with a cipher asks for a passphrase.
TEST_F(ReadPrivateKeyTest, EncryptionMarkersAskForAPassphrase) {
    const std::pair<const char*, std::string> cases[] = {
        {"legacy pem, lower case",
         "-----BEGIN RSA PRIVATE KEY-----\nproc-type: 4,encrypted\ndek-info: AES-128-CBC,00\n\nAAAA\n"
         "-----END RSA PRIVATE KEY-----\n"},
        {"putty with cipher", "PuTTY-User-Key-File-3: ssh-ed25519\r\nEncryption: aes256-cbc\r\n"},
    };
    for (const auto& [label, content] : cases) {
        write_file(dir / "key", content);
        auto result = read_private_key(dir / "key", std::nullopt);
        ASSERT_FALSE(result) << label;
        EXPECT_EQ(result.error(), ManagedKeyError::passphrase_required()) << label;
        auto with = read_private_key(dir / "key", SecretString("pw"));
        ASSERT_FALSE(with) << label;
        EXPECT_EQ(with.error().kind, ManagedKeyErrorKind::InvalidKey) << label;
    }
}

TEST(LooksEncryptedTest, Markers) {
    const std::pair<std::string_view, bool> cases[] = {
        {"Proc-Type: 4,ENCRYPTED\n", true},
        {"x\r\nPROC-TYPE: 4,encrypted\r\n", true},
        {"Proc-Type: 4,ENCRYPTED trailing\n", false},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----\n", true},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----x\n", false},
        {"DEK-Info: AES-128-CBC,AB\n", true},
        {"dek-info: AES-128-CBC,AB\n", false},
        {"Encryption: aes256-cbc", true},
        {"Encryption: none\n", false},
        {"Encryption: NoNe\r\n", false},
        {"Encryption: \n", true},
        {"Encryption:aes256-cbc\n", false},
        {" DEK-Info: x\n", false},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\n", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(looks_encrypted(text), expected) << text;
}

TEST(PrivateKeyErrorTest, PassphraseRequiredOnlyWithoutAPassphrase) {
    auto encrypted = KeyFormatError::encrypted();
    auto invalid = KeyFormatError::invalid("bad");
    std::optional<SecretString> none;
    std::optional<SecretString> given{SecretString("pw")};
    EXPECT_EQ(private_key_error(none, false, encrypted), ManagedKeyError::passphrase_required());
    EXPECT_EQ(private_key_error(none, true, invalid), ManagedKeyError::passphrase_required());
    EXPECT_EQ(private_key_error(none, false, invalid), ManagedKeyError::invalid_key("bad"));
    EXPECT_EQ(private_key_error(given, true, invalid), ManagedKeyError::invalid_key("bad"));
    EXPECT_EQ(private_key_error(given, false, encrypted).kind, ManagedKeyErrorKind::InvalidKey);
}

TEST(ManagedKeyCommentTest, FirstCharactersOrTheDefault) {
    std::string long_name(200, 'k');
    std::string wide;
    for (int i = 0; i < 130; ++i)
        wide += "키";
    const std::pair<std::string, std::string> cases[] = {
        {"laptop", "laptop"},
        {long_name, std::string(128, 'k')},
        {wide, wide.substr(0, 128 * 3)},  // characters, not bytes
        {"  my key  ", "  my key  "},     // kept untrimmed
        {"", "VORLINTH managed key"},
        {"     ", "VORLINTH managed key"},
        {"\t\n\u3000\u00a0", "VORLINTH managed key"},
        {std::string(128, ' ') + "late", "VORLINTH managed key"},  // only the cut is looked at
    };
    for (const auto& [name, comment] : cases)
        EXPECT_EQ(managed_key_comment(name), comment) << name;
}

TEST(PublicKeyPathTest, AppendsToTheLastComponent) {
    EXPECT_EQ(public_key_path("/k/3f1c"), "/k/3f1c.pub");
    EXPECT_EQ(public_key_path("/k/id.pem"), "/k/id.pem.pub");
    EXPECT_EQ(public_key_path("id"), "id.pub");
}

TEST(RemoveKeyFileTest, MissingFileCountsAsDeleted) {
    TempDir dir;
    write_file(dir / "id", "x");
    EXPECT_TRUE(remove_key_file(dir / "id"));
    EXPECT_FALSE(std::filesystem::exists(dir / "id"));
    EXPECT_TRUE(remove_key_file(dir / "id"));
    std::filesystem::create_directory(dir / "folder");
    auto folder = remove_key_file(dir / "folder");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, ManagedKeyErrorKind::Io);
}

// The SSH core's case names: NotRegularFile, TooLarge { size, limit } and
// OutsideKeyDirectory.
TEST(ManagedKeyErrorTest, EveryCaseHasATextAndADebugForm) {
    using E = ManagedKeyError;
    const std::filesystem::path path = "/keys/id \"work\"";
    test_support::expect_every_case_has_a_text<E>(
        {E::io_failure(IoError::from_errno(EACCES)), E::invalid_key("bad"), E::passphrase_required(),
         E::not_regular_file(path), E::too_large(2, 1), E::destination_exists(path), E::empty_passphrase(),
         E::outside_key_directory(path)},
        8);
    test_support::expect_error_texts<E>({
        {E::io_failure(IoError::from_errno(ENOENT)),
         "key file operation failed: No such file or directory (os error 2)",
         R"(Io(Os { code: 2, message: "No such file or directory" }))"},
        {E::invalid_key("unsupported cipher"),
         "private key is invalid or the passphrase is incorrect: unsupported cipher",
         R"(InvalidKey("unsupported cipher"))"},
        {E::passphrase_required(), "the selected private key is encrypted and requires a passphrase",
         "PassphraseRequired"},
        {E::not_regular_file(path), "the selected key source is not a regular file: /keys/id \"work\"",
         R"(NotRegularFile("/keys/id \"work\""))", "NotRegularFile(\n    \"/keys/id \\\"work\\\"\",\n)"},
        {E::too_large(1048577, 1048576), "the selected key source exceeds the 1048576 byte safety limit: 1048577 bytes",
         "TooLarge { size: 1048577, limit: 1048576 }", "TooLarge {\n    size: 1048577,\n    limit: 1048576,\n}"},
        {E::outside_key_directory("/tmp/k"), "managed key path is outside the configured key directory: /tmp/k",
         R"(OutsideKeyDirectory("/tmp/k"))"},
    });
}

}  // namespace
}  // namespace vorlinth_ssh
