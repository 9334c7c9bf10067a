/*
 * Pins the wording of SFTP errors, the escaping of control characters in it, the lower error they
 * expose as a cause, and their debug form. The tests build values through the factories and
 * compare them in memory, so no server or file is involved. A server's reply becomes an
 * SftpClientError, which sftp_protocol_error wraps into an SftpError, and the expected texts show
 * what each layer puts in front. A reworded message, a moved field or a renumbered status fails
 * here.
 */
#include "vorlinth_sftp/sftp_error.hpp"

#include <gtest/gtest.h>

#include <set>

#include "vorlinth_sftp/printable_text.hpp"
#include "vorlinth_sftp/protocol/client_error.hpp"

namespace vorlinth_sftp {
namespace {

using K = SftpErrorKind;
using protocol::SftpClientError;

TEST(SftpErrorText, EveryVariantDisplaysItsText) {
    struct Case {
        SftpError error;
        std::string text;
    };
    // Some factories take their arguments in another order than the text shows them:
    // path_outside_root gets the path first and the root second, while the text ends with the
    // path. The permission rows use octal literals: 010000, which is 4096 in decimal, is the first
    // value past the allowed 7777 and must print in octal again. The ENOENT rows expect its Linux
    // number, 2, and the system's text for it.
    const Case cases[] = {
        {SftpError::from_ssh(SshError::channel_timeout("requesting a subsystem")),
         "SSH channel operation timed out while requesting a subsystem"},
        {SftpError::protocol("Timeout"), "SFTP operation failed: Timeout"},
        {SftpError::from_io(IoError::from_errno(ENOENT)),
         "local file I/O failed: No such file or directory (os error 2)"},
        {SftpError::from_io(IoError::from_errno(ENOENT), "/tmp/x"),
         "local file I/O failed: /tmp/x: No such file or directory (os error 2)"},
        {SftpError::invalid_path("", PathRule::EmptyOrNul), "path must not be empty or contain a NUL byte: "},
        {SftpError::invalid_path("getdir/", PathRule::NoFileName), "local path has no file name: getdir/"},
        {SftpError::invalid_path("/a", PathRule::SameFile), "source and destination are the same file: /a"},
        {SftpError::invalid_path("/a/b", PathRule::IntoItself),
         "a folder cannot be copied into itself or its subtree: /a/b"},
        {SftpError::of(K::DestinationExists, "/d"), "destination already exists: /d"},
        {SftpError::of(K::KeepBothExhausted, "/d"), "could not find an unused keep-both name for: /d"},
        {SftpError::of(K::SourceNotFile, "/s"), "source is not a regular file: /s"},
        {SftpError::of(K::SourceNotDirectory, "/s"), "source is not a directory: /s"},
        {SftpError::of(K::UnsupportedRecursiveEntry, "/l"),
         "recursive transfer refuses symbolic links and special files: /l"},
        {SftpError::of(K::DirectoryEntryLimit), "directory tree exceeds the 100000 entry safety limit"},
        {SftpError::of(K::DirectoryDepthLimit), "directory tree exceeds the 128 level safety limit"},
        {SftpError::of(K::DirectorySizeOverflow), "directory byte count overflowed the supported range"},
        {SftpError::of(K::DirectorySourceChanged, "/e"), "directory source changed while it was being transferred: /e"},
        {SftpError::of(K::RootDeletion), "refusing to remove the remote root directory"},
        {SftpError::path_outside_root("/etc", "/home/a"), "remote path is outside the session root /home/a: /etc"},
        {SftpError::root_mutation("/home/a"), "refusing to mutate the SFTP session root: /home/a"},
        {SftpError::of(K::UnsupportedFileKind, "/f"), "remote path has an unsupported file type: /f"},
        {SftpError::invalid_permissions(010000), "permissions must be an octal value between 0000 and 7777: 10000"},
        {SftpError::invalid_permissions(017777), "permissions must be an octal value between 0000 and 7777: 17777"},
        {SftpError::of(K::SymlinkPermissions, "/l"), "permissions cannot be changed through a symbolic link: /l"},
        {SftpError::of(K::SourceNotSymlink, "/f"), "path is not a symbolic link: /f"},
        {SftpError::of(K::InvalidSymlinkTarget),
         "symbolic-link target must be non-empty, NUL-free, and at most 16384 bytes"},
        {SftpError::of(K::Cancelled), "SFTP transfer was cancelled"},
        {SftpError::integrity_size_mismatch("/s", 0, "/d", 12345678),
         "integrity size mismatch between /s (0 bytes) and /d (12345678 bytes)"},
        {SftpError::integrity_mismatch("/s", "aa", "/d", "bb"),
         "SHA-256 integrity mismatch between /s (aa) and /d (bb)"},
        {SftpError::integrity_tree_mismatch("/s", "/d", "x differs"),
         "directory integrity mismatch between /s and /d: x differs"},
        {SftpError::of(K::ResumeMetadataUnavailable, "/s"), "resume requires stable source modification metadata: /s"},
        {SftpError::of(K::InvalidResumePartial, "/p"), "resume partial file is unsafe or larger than its source: /p"},
        {SftpError::cleanup_failed("first", "second"),
         "transfer failed: first; partial-file cleanup also failed: second"},
        {SftpError::of(K::InvalidPublicKey, "why"), "public key is invalid: why"},
        {SftpError::of(K::PublicKeyTooLarge), "public key line exceeds the 16384 byte safety limit"},
        {SftpError::of(K::AuthorizedKeysTooLarge), "remote authorized_keys exceeds the 1048576 byte safety limit"},
        {SftpError::of(K::InvalidAuthorizedKeysEncoding), "remote authorized_keys is not valid UTF-8"},
        {SftpError::of(K::UnsafeAuthorizedKeysPath, "/k"),
         "refusing unsafe symbolic-link or non-regular authorized_keys path: /k"},
        {SftpError::of(K::UnsafeSshDirectory, "/.ssh"),
         "refusing unsafe symbolic-link or non-directory SSH path: /.ssh"},
        {SftpError::of(K::AuthorizedKeysChanged, "/k"),
         "remote authorized_keys changed while the key was being installed; nothing was replaced, try again: /k"},
        {SftpError::of(K::SourceChanged, "/c"), "source changed while it was being transferred: /c"},
    };
    // The 41 rows cover 36 kinds: InvalidPath appears four times, the I/O error and the invalid
    // permissions twice each. A new kind needs its own row and a higher count below, since the set
    // holds just what the rows bring.
    std::set<K> seen;
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message(), c.text) << kind_name(c.error.kind);
        seen.insert(c.error.kind);
    }
    EXPECT_EQ(seen.size(), 36u);
}

TEST(SftpErrorText, ServerTextsAreShownWithControlsEscaped) {
    // Status 2 supplies the words "No such file", and the server's own message follows. That
    // message holds a sequence that would set a terminal's title, from ESC to BEL, and then a
    // newline; each of the three control bytes must come out as visible text.
    auto error = sftp_protocol_error(SftpClientError::from_status(2, "gone\x1b]0;owned\x07\n"));
    EXPECT_EQ(error.message(), "SFTP operation failed: No such file: gone\\u{1b}]0;owned\\u{7}\\u{a}");
    EXPECT_EQ(SftpError::path_outside_root("/x\xc2\x9b"
                                           "1m\x9b",
                                           "/r")
                  .message(),
              "remote path is outside the session root /r: /x\\u{9b}1m\\x{9b}");
    // Escaping is idempotent, and leaves backslashes and other text alone.
    EXPECT_EQ(escape_controls(escape_controls("a\tb\\c é")), "a\\u{9}b\\c é");
}

TEST(SftpErrorText, ProtocolClientTexts) {
    EXPECT_EQ(SftpClientError::from_status(4, "nope").message(), "Failure: nope");
    // An empty server message still leaves the colon and the space after the status text.
    EXPECT_EQ(SftpClientError::from_status(8, "").message(), "Operation unsupported: ");
    EXPECT_EQ(SftpClientError::io("broken").message(), "I/O: broken");
    EXPECT_EQ(SftpClientError::timeout().message(), "Timeout");
    EXPECT_EQ(SftpClientError::limit_exceeded(protocol::handle_limit_reached).message(),
              "Limit exceeded: handle limit reached");
    EXPECT_EQ(SftpClientError::unexpected_packet().message(), "Unexpected packet");
    // The position in the array is the status code, so the order must stay as the SFTP protocol
    // numbers them: 0 is Ok and 8 is Operation unsupported.
    const char* statuses[] = {"Ok",          "Eof",           "No such file",    "Permission denied",    "Failure",
                              "Bad message", "No connection", "Connection lost", "Operation unsupported"};
    for (std::uint32_t code = 0; code < 9; ++code)
        EXPECT_EQ(protocol::status_text(code), statuses[code]);
}

TEST(SftpErrorCause, SshIsTransparentAndIoIsTheCause) {
    auto timeout = SftpError::from_ssh(SshError::channel_timeout("opening a subsystem channel"));
    // This timeout carries no I/O error, so there is nothing to hand out as a cause.
    EXPECT_FALSE(timeout.cause());

    auto network = SshError::network(IoError::from_errno(ECONNRESET));
    auto wrapped = SftpError::from_ssh(network);
    EXPECT_EQ(wrapped.message(), network.message());
    ASSERT_TRUE(wrapped.cause());
    // The cause holds a variant, and std::get throws when another alternative is set. The errors
    // are then compared by value, so the wrapped one may be a copy.
    const auto* io = std::get<const IoError*>(*wrapped.cause());
    EXPECT_EQ(*io, *network.io_source());

    auto local = SftpError::from_io(IoError::from_errno(EACCES));
    ASSERT_TRUE(local.cause());
    EXPECT_EQ(*std::get<const IoError*>(*local.cause()), IoError::from_errno(EACCES));
    EXPECT_FALSE(SftpError::protocol("x").cause());
}

TEST(SftpErrorDebug, NamesFields) {
    EXPECT_EQ(SftpError::path_outside_root("/etc", "/home/a").debug(),
              "PathOutsideRoot { path: \"/etc\", root: \"/home/a\" }");
    EXPECT_EQ(SftpError::cleanup_failed("a", "b").debug(), "CleanupFailed { operation: \"a\", cleanup: \"b\" }");
    // The rule that was broken is left out of the debug text. A kind without fields, as in the
    // next check, prints as its bare name.
    EXPECT_EQ(SftpError::invalid_path("x", PathRule::DotName).debug(), "InvalidPath(\"x\")");
    EXPECT_EQ(SftpError::of(K::Cancelled).debug(), "Cancelled");
}

}  // namespace
}  // namespace vorlinth_sftp
