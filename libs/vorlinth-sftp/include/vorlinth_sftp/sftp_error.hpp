#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_ssh/io_error.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sftp {

using vorlinth_ssh::IoError;
using vorlinth_ssh::SshError;

// The cases of SftpError, in their declared order.
enum class SftpErrorKind {
    Ssh,
    Protocol,
    Io,
    InvalidPath,
    DestinationExists,
    KeepBothExhausted,
    SourceNotFile,
    SourceNotDirectory,
    UnsupportedRecursiveEntry,
    DirectoryEntryLimit,
    DirectoryDepthLimit,
    DirectorySizeOverflow,
    DirectorySourceChanged,
    RootDeletion,
    PathOutsideRoot,
    RootMutation,
    UnsupportedFileKind,
    InvalidPermissions,
    SymlinkPermissions,
    SourceNotSymlink,
    InvalidSymlinkTarget,
    Cancelled,
    IntegritySizeMismatch,
    IntegrityMismatch,
    IntegrityTreeMismatch,
    ResumeMetadataUnavailable,
    InvalidResumePartial,
    CleanupFailed,
    InvalidPublicKey,
    PublicKeyTooLarge,
    AuthorizedKeysTooLarge,
    InvalidAuthorizedKeysEncoding,
    UnsafeAuthorizedKeysPath,
    UnsafeSshDirectory,
    // authorized_keys changed between reading it and replacing it.
    AuthorizedKeysChanged,
    // A single file copied from one remote path to another changed size
    // while it was copied (within a tree this is DirectorySourceChanged).
    SourceChanged,
    // A folder the server would not remove because it still holds entries
    // (its answer is only "Failure").
    FolderNotEmpty,
};

// The name of a kind as written in code ("PathOutsideRoot").
const char* kind_name(SftpErrorKind kind);

// Which rule refused a path or a name (InvalidPath); each has its own text.
enum class PathRule {
    EmptyOrNul,          // blank, empty, or holding a NUL byte
    NotAbsolute,         // a remote path that must start with "/"
    NoFinalName,         // a remote path ending in no name, "." or ".."
    DotName,             // a name that is empty, "." or ".."
    Separator,           // a name holding "/" or "\"
    Colon,               // a name holding ":"
    TrailingBlankOrDot,  // a name ending in a blank or "."
    DeviceName,          // CON, PRN, AUX, NUL, COM1-9 or LPT1-9 before the first "."
    ControlCharacter,    // a name holding a C0 or C1 control character
    NotUtf8,             // a name that is not valid UTF-8
    NotPlainRelative,    // a relative path with a drive, a root, "." or ".."
    NoFileName,          // a local path without a final name
    SameFile,            // a copy onto its own source
    IntoItself,          // a folder copied into itself or its subtree
};

// The underlying cause an SftpError reports: for Ssh the wrapped SSH error's
// own cause (the SSH error's text is already this error's text), for Io the
// I/O error. Views into the error, valid while it lives.
using SftpErrorCause = std::variant<const vorlinth_ssh::ProtocolError*, const IoError*, const SshError*>;

// Every failure of the SFTP client core. `kind` says which case it is; each
// case uses only the fields its factory fills.
struct SftpError {
    SftpErrorKind kind = SftpErrorKind::Cancelled;
    // The single text of a case (a path, a name, the root of RootMutation,
    // the protocol client's text, a reason).
    std::string text;
    std::string path;              // PathOutsideRoot; Io: the local path, when known
    std::string root;              // PathOutsideRoot
    std::string source_path;       // Integrity*
    std::string destination_path;  // Integrity*
    std::uint64_t source_bytes = 0;
    std::uint64_t destination_bytes = 0;
    std::string expected;                  // IntegrityMismatch
    std::string actual;                    // IntegrityMismatch
    std::string detail;                    // IntegrityTreeMismatch
    std::string operation;                 // CleanupFailed
    std::string cleanup;                   // CleanupFailed
    std::uint32_t mode = 0;                // InvalidPermissions
    PathRule rule = PathRule::EmptyOrNul;  // InvalidPath
    std::optional<SshError> ssh;
    std::optional<IoError> io;
    // Protocol of a status reply: the status code and the server's own
    // message, apart, for a text that names the status in the UI's words.
    // `path` names the path the request was about, when it was about one.
    std::optional<std::uint32_t> status;
    std::string server_message;
    // Protocol: the server gave no reply within the request time-out.
    bool no_reply = false;

    // A case without fields (RootDeletion, Cancelled, the limits) or with
    // its one text.
    static SftpError of(SftpErrorKind kind, std::string text = {});
    static SftpError from_ssh(SshError error);
    static SftpError from_io(IoError error);
    // Io naming the local path it concerns.
    static SftpError from_io(IoError error, std::string path);
    static SftpError protocol(std::string text) { return of(SftpErrorKind::Protocol, std::move(text)); }
    static SftpError invalid_path(std::string text, PathRule rule);
    static SftpError path_outside_root(std::string path, std::string root);
    static SftpError root_mutation(std::string root) { return of(SftpErrorKind::RootMutation, std::move(root)); }
    static SftpError invalid_permissions(std::uint32_t mode);
    static SftpError integrity_size_mismatch(std::string source_path, std::uint64_t source_bytes,
                                             std::string destination_path, std::uint64_t destination_bytes);
    static SftpError integrity_mismatch(std::string source_path, std::string expected, std::string destination_path,
                                        std::string actual);
    static SftpError integrity_tree_mismatch(std::string source_path, std::string destination_path, std::string detail);
    static SftpError cleanup_failed(std::string operation, std::string cleanup);

    // The English display text. Paths, names and server messages are
    // printed with their control characters escaped, so a hostile name
    // cannot drive the terminal it is shown on.
    std::string message() const;
    // The case name and its fields, for logs.
    std::string debug(bool alternate = false) const;
    std::optional<SftpErrorCause> cause() const;
};

// The one way a failure of the protocol client becomes an SftpError: its
// display text as the text of Protocol. So also for a remote file read or
// written as a byte stream (a copy, a hash, authorized_keys): whatever
// failed there was the server's or the way to it, never a local file.
SftpError sftp_protocol_error(protocol::SftpClientError error);
// The same for a request about one path, which the text names first
// ("missing.txt: No such file: No such file"); it also keeps the path, and
// for a status reply the status and the server's message apart.
SftpError sftp_protocol_error(protocol::SftpClientError error, std::string_view path);
// An Io error that names no path yet names `path`; any other stays as it is.
SftpError naming_path(SftpError error, std::string path);

}  // namespace vorlinth_sftp
