/*
 * Builds the library's single error type and turns it into user text, debug text and an underlying
 * cause. The factories set `kind` and only the fields that kind uses, and message(), debug() and
 * cause() then choose what to read by switching on `kind`. Fields hold raw text, and control
 * characters are escaped only when message() is called. Client errors enter through
 * sftp_protocol_error, which also carries over the server's status and whether the request timed
 * out.
 */
#include "vorlinth_sftp/sftp_error.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/debug_form.hpp"
#include "vorlinth_sftp/printable_text.hpp"
#include "vorlinth_sftp/safety_limits.hpp"

namespace vorlinth_sftp {

namespace debug_form = vorlinth_domain::debug_form;

// The enumerator's value is the index into the table, without a bounds check. The names must
// therefore stay in the enumeration's order, and a new kind needs its name at the matching
// position, or later kinds would be reported under the wrong name.
const char* kind_name(SftpErrorKind kind) {
    static constexpr const char* names[] = {"Ssh",
                                            "Protocol",
                                            "Io",
                                            "InvalidPath",
                                            "DestinationExists",
                                            "KeepBothExhausted",
                                            "SourceNotFile",
                                            "SourceNotDirectory",
                                            "UnsupportedRecursiveEntry",
                                            "DirectoryEntryLimit",
                                            "DirectoryDepthLimit",
                                            "DirectorySizeOverflow",
                                            "DirectorySourceChanged",
                                            "RootDeletion",
                                            "PathOutsideRoot",
                                            "RootMutation",
                                            "UnsupportedFileKind",
                                            "InvalidPermissions",
                                            "SymlinkPermissions",
                                            "SourceNotSymlink",
                                            "InvalidSymlinkTarget",
                                            "Cancelled",
                                            "IntegritySizeMismatch",
                                            "IntegrityMismatch",
                                            "IntegrityTreeMismatch",
                                            "ResumeMetadataUnavailable",
                                            "InvalidResumePartial",
                                            "CleanupFailed",
                                            "InvalidPublicKey",
                                            "PublicKeyTooLarge",
                                            "AuthorizedKeysTooLarge",
                                            "InvalidAuthorizedKeysEncoding",
                                            "UnsafeAuthorizedKeysPath",
                                            "UnsafeSshDirectory",
                                            "AuthorizedKeysChanged",
                                            "SourceChanged",
                                            "FolderNotEmpty"};
    return names[static_cast<std::size_t>(kind)];
}

// The base of the other factories here: fields beyond kind and text keep their defaults until the
// caller fills them.
SftpError SftpError::of(SftpErrorKind kind, std::string text) {
    SftpError e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

SftpError SftpError::from_ssh(SshError error) {
    SftpError e = of(SftpErrorKind::Ssh);
    e.ssh = std::move(error);
    return e;
}

// Leaves `path` empty, which naming_path later takes as permission to add one.
SftpError SftpError::from_io(IoError error) {
    SftpError e = of(SftpErrorKind::Io);
    e.io = std::move(error);
    return e;
}

SftpError SftpError::from_io(IoError error, std::string path) {
    SftpError e = from_io(std::move(error));
    e.path = std::move(path);
    return e;
}

// `text` is the offending path or name, and `rule` selects the sentence put before it. Rule Colon
// with text "a:b" reads: name must not contain ":": a:b.
SftpError SftpError::invalid_path(std::string text, PathRule rule) {
    SftpError e = of(SftpErrorKind::InvalidPath, std::move(text));
    e.rule = rule;
    return e;
}

// The arguments are path first, then root, while message() prints the root first. Both are
// strings, so swapping them would compile and only show up as a misleading message.
SftpError SftpError::path_outside_root(std::string path, std::string root) {
    SftpError e = of(SftpErrorKind::PathOutsideRoot);
    e.path = std::move(path);
    e.root = std::move(root);
    return e;
}

SftpError SftpError::invalid_permissions(std::uint32_t mode) {
    SftpError e = of(SftpErrorKind::InvalidPermissions);
    e.mode = mode;
    return e;
}

// Each byte count follows the path it belongs to; debug() prints both paths first and then both
// counts.
SftpError SftpError::integrity_size_mismatch(std::string source_path, std::uint64_t source_bytes,
                                             std::string destination_path, std::uint64_t destination_bytes) {
    SftpError e = of(SftpErrorKind::IntegritySizeMismatch);
    e.source_path = std::move(source_path);
    e.source_bytes = source_bytes;
    e.destination_path = std::move(destination_path);
    e.destination_bytes = destination_bytes;
    return e;
}

// All four arguments are strings, so their order matters: source path and expected digest, then
// destination path and actual digest.
SftpError SftpError::integrity_mismatch(std::string source_path, std::string expected, std::string destination_path,
                                        std::string actual) {
    SftpError e = of(SftpErrorKind::IntegrityMismatch);
    e.source_path = std::move(source_path);
    e.expected = std::move(expected);
    e.destination_path = std::move(destination_path);
    e.actual = std::move(actual);
    return e;
}

SftpError SftpError::integrity_tree_mismatch(std::string source_path, std::string destination_path,
                                             std::string detail) {
    SftpError e = of(SftpErrorKind::IntegrityTreeMismatch);
    e.source_path = std::move(source_path);
    e.destination_path = std::move(destination_path);
    e.detail = std::move(detail);
    return e;
}

// Keeps two failures as text: `operation` is what stopped the transfer, and `cleanup` is what then
// went wrong while removing the partial file. Neither replaces the other in the message.
SftpError SftpError::cleanup_failed(std::string operation, std::string cleanup) {
    SftpError e = of(SftpErrorKind::CleanupFailed);
    e.operation = std::move(operation);
    e.cleanup = std::move(cleanup);
    return e;
}

namespace {

// Gives only the reason; message() appends a colon and the offending text.
std::string invalid_path_reason(PathRule rule) {
    switch (rule) {
        // Leaves the switch for the return below it, which also serves as the answer for a value
        // outside the listed rules.
        case PathRule::EmptyOrNul:
            break;
        case PathRule::NotAbsolute:
            return "remote path must be absolute";
        case PathRule::NoFinalName:
            return "path must end in a name other than \".\" or \"..\"";
        case PathRule::DotName:
            return "name must not be empty, \".\" or \"..\"";
        case PathRule::Separator:
            return "name must not contain \"/\" or \"\\\"";
        case PathRule::Colon:
            return "name must not contain \":\"";
        case PathRule::TrailingBlankOrDot:
            return "name must not end with a blank or a dot";
        case PathRule::DeviceName:
            return "name is a reserved device name";
        case PathRule::ControlCharacter:
            return "name must not contain control characters";
        case PathRule::NotUtf8:
            return "name is not valid UTF-8";
        case PathRule::NotPlainRelative:
            return "relative path must hold plain names only, without a drive, root, \".\" or \"..\"";
        case PathRule::NoFileName:
            return "local path has no file name";
        case PathRule::SameFile:
            return "source and destination are the same file";
        case PathRule::IntoItself:
            return "a folder cannot be copied into itself or its subtree";
    }
    return "path must not be empty or contain a NUL byte";
}

}  // namespace

// Text for users. Kinds that carry their own fields print those and ignore `text`; the others end
// with it, or are a fixed sentence.
std::string SftpError::message() const {
    using K = SftpErrorKind;
    // Names and server replies may hold line breaks or other control characters, so they are
    // escaped before they reach a message. The raw `text` stays unchanged for debug().
    const std::string t = escape_controls(text);
    switch (kind) {
        case K::Ssh:
            // The nested error's message stands alone, without a prefix. An Ssh kind with no
            // nested error gives an empty string.
            return ssh ? ssh->message() : std::string();
        case K::Protocol:
            return "SFTP operation failed: " + t;
        case K::Io: {
            // The path and its colon appear only when a path is known: "local file I/O failed:
            // /tmp/a: " followed by the nested message, or the nested message straight after the
            // prefix.
            const std::string named = path.empty() ? std::string() : escape_controls(path) + ": ";
            return "local file I/O failed: " + named + (io ? io->message() : std::string());
        }
        case K::InvalidPath:
            return invalid_path_reason(rule) + (": " + t);
        case K::DestinationExists:
            return "destination already exists: " + t;
        case K::KeepBothExhausted:
            return "could not find an unused keep-both name for: " + t;
        case K::SourceNotFile:
            return "source is not a regular file: " + t;
        case K::SourceNotDirectory:
            return "source is not a directory: " + t;
        case K::UnsupportedRecursiveEntry:
            return "recursive transfer refuses symbolic links and special files: " + t;
        case K::DirectoryEntryLimit:
            // The number is read from the limit constant, so the sentence follows when the
            // constant changes. The other limit messages below work the same way.
            return fmt::format("directory tree exceeds the {} entry safety limit", MAX_TREE_ENTRIES);
        case K::DirectoryDepthLimit:
            return fmt::format("directory tree exceeds the {} level safety limit", MAX_TREE_DEPTH);
        case K::DirectorySizeOverflow:
            return "directory byte count overflowed the supported range";
        case K::DirectorySourceChanged:
            return "directory source changed while it was being transferred: " + t;
        case K::RootDeletion:
            return "refusing to remove the remote root directory";
        case K::PathOutsideRoot:
            return fmt::format("remote path is outside the session root {}: {}", escape_controls(root),
                               escape_controls(path));
        case K::RootMutation:
            return "refusing to mutate the SFTP session root: " + t;
        case K::UnsupportedFileKind:
            return "remote path has an unsupported file type: " + t;
        case K::InvalidPermissions:
            // Printed in octal without a leading zero, to match the range in the sentence: a mode
            // of 4096 shows as 10000, one above 7777.
            return fmt::format("permissions must be an octal value between 0000 and 7777: {:o}", mode);
        case K::SymlinkPermissions:
            return "permissions cannot be changed through a symbolic link: " + t;
        case K::SourceNotSymlink:
            return "path is not a symbolic link: " + t;
        case K::InvalidSymlinkTarget:
            return fmt::format("symbolic-link target must be non-empty, NUL-free, and at most {} bytes",
                               MAX_SYMLINK_TARGET_BYTES);
        case K::Cancelled:
            return "SFTP transfer was cancelled";
        case K::IntegritySizeMismatch:
            return fmt::format("integrity size mismatch between {} ({} bytes) and {} ({} bytes)",
                               escape_controls(source_path), source_bytes, escape_controls(destination_path),
                               destination_bytes);
        case K::IntegrityMismatch:
            return fmt::format("SHA-256 integrity mismatch between {} ({}) and {} ({})", escape_controls(source_path),
                               escape_controls(expected), escape_controls(destination_path), escape_controls(actual));
        case K::IntegrityTreeMismatch:
            return fmt::format("directory integrity mismatch between {} and {}: {}", escape_controls(source_path),
                               escape_controls(destination_path), escape_controls(detail));
        case K::ResumeMetadataUnavailable:
            return "resume requires stable source modification metadata: " + t;
        case K::InvalidResumePartial:
            return "resume partial file is unsafe or larger than its source: " + t;
        case K::CleanupFailed:
            // Both parts are messages already turned into strings, and are escaped here like any
            // other text.
            return fmt::format("transfer failed: {}; partial-file cleanup also failed: {}", escape_controls(operation),
                               escape_controls(cleanup));
        case K::InvalidPublicKey:
            return "public key is invalid: " + t;
        case K::PublicKeyTooLarge:
            return fmt::format("public key line exceeds the {} byte safety limit", MAX_PUBLIC_KEY_LINE_BYTES);
        case K::AuthorizedKeysTooLarge:
            return fmt::format("remote authorized_keys exceeds the {} byte safety limit", MAX_AUTHORIZED_KEYS_BYTES);
        case K::InvalidAuthorizedKeysEncoding:
            return "remote authorized_keys is not valid UTF-8";
        case K::UnsafeAuthorizedKeysPath:
            return "refusing unsafe symbolic-link or non-regular authorized_keys path: " + t;
        case K::UnsafeSshDirectory:
            return "refusing unsafe symbolic-link or non-directory SSH path: " + t;
        case K::SourceChanged:
            return "source changed while it was being transferred: " + t;
        case K::AuthorizedKeysChanged:
            return "remote authorized_keys changed while the key was being installed; nothing was replaced, "
                   "try again: " +
                   t;
        case K::FolderNotEmpty:
            return "folder is not empty: " + t;
    }
    // Reached only for a value outside the cases above, which then shows its bare text.
    return t;
}

// Debug text in one of three shapes: a bare name for kinds without data, a tuple for one value,
// and a struct with named fields for several. Fields are handed over raw, without the escaping
// message() applies, and their order in the calls is the order given to the builder.
std::string SftpError::debug(bool alternate) const {
    using K = SftpErrorKind;
    const char* name = kind_name(kind);
    switch (kind) {
        case K::Ssh:
            // The nested error is already in debug form, so it goes in through field_rendered and
            // not through field, which is used for plain values. An absent nested error leaves the
            // field empty.
            return debug_form::Tuple(name, alternate).field_rendered(ssh ? ssh->debug() : "").finish();
        case K::Io:
            return debug_form::Tuple(name, alternate).field_rendered(io ? io->debug(alternate) : "").finish();
        case K::InvalidPermissions:
            return debug_form::Tuple(name, alternate).field(mode).finish();
        case K::PathOutsideRoot:
            return debug_form::Struct(name, alternate).field("path", path).field("root", root).finish();
        case K::IntegritySizeMismatch:
            return debug_form::Struct(name, alternate)
                .field("source_path", source_path)
                .field("destination_path", destination_path)
                .field("source_bytes", source_bytes)
                .field("destination_bytes", destination_bytes)
                .finish();
        case K::IntegrityMismatch:
            return debug_form::Struct(name, alternate)
                .field("source_path", source_path)
                .field("destination_path", destination_path)
                .field("expected", expected)
                .field("actual", actual)
                .finish();
        case K::IntegrityTreeMismatch:
            return debug_form::Struct(name, alternate)
                .field("source_path", source_path)
                .field("destination_path", destination_path)
                .field("detail", detail)
                .finish();
        case K::CleanupFailed:
            return debug_form::Struct(name, alternate).field("operation", operation).field("cleanup", cleanup).finish();
        // These kinds carry no data of their own, so any `text` set on them is not shown.
        case K::DirectoryEntryLimit:
        case K::DirectoryDepthLimit:
        case K::DirectorySizeOverflow:
        case K::RootDeletion:
        case K::InvalidSymlinkTarget:
        case K::Cancelled:
        case K::PublicKeyTooLarge:
        case K::AuthorizedKeysTooLarge:
        case K::InvalidAuthorizedKeysEncoding:
            return name;
        // Every other kind is a tuple around `text`. A new kind with its own fields needs a case
        // above, or those fields would be missing from the debug text.
        default:
            break;
    }
    return debug_form::Tuple(name, alternate).field(text).finish();
}

// Gives the error beneath this one, or nothing for kinds that wrap none. The Io cause is the
// address of the member held here, so it must not be used after this object is destroyed or its
// `io` replaced.
std::optional<SftpErrorCause> SftpError::cause() const {
    if (kind == SftpErrorKind::Io && io) return SftpErrorCause(&*io);
    if (kind != SftpErrorKind::Ssh || !ssh) return std::nullopt;
    // The Ssh error itself is skipped in favour of what lies beneath it. The sources are tried in
    // the order protocol, I/O, hop, and the first non-null one wins.
    if (const auto* p = ssh->protocol_source()) return SftpErrorCause(p);
    if (const auto* i = ssh->io_source()) return SftpErrorCause(i);
    if (const auto* h = ssh->hop_source()) return SftpErrorCause(h);
    return std::nullopt;
}

namespace {

// Copies the machine-readable part of a client error onto an SftpError whose text is already made,
// so callers can test the status without parsing the message.
SftpError with_status(SftpError made, protocol::SftpClientError error) {
    // Only a Status error holds a reply from the server; for other kinds `status` and
    // `server_message` keep their defaults, so a local failure is not mistaken for a server's
    // answer.
    if (error.kind == protocol::SftpClientError::Kind::Status) {
        made.status = error.status;
        made.server_message = std::move(error.text);
    }
    // Set for each kind, and true for a time-out alone: the request got no answer in time, which
    // differs from a refusal.
    made.no_reply = error.kind == protocol::SftpClientError::Kind::Timeout;
    return made;
}

}  // namespace

SftpError sftp_protocol_error(protocol::SftpClientError error) {
    // Taken in its own statement, since the error is moved in the next one and the order in which
    // call arguments are evaluated is not fixed.
    std::string text = error.message();
    return with_status(SftpError::protocol(std::move(text)), std::move(error));
}

SftpError sftp_protocol_error(protocol::SftpClientError error, std::string_view path) {
    // A path "/a" and a client message "denied" give the text "/a: denied". It is stored unescaped
    // because message() escapes it later; doing so here as well would escape it twice.
    auto made = SftpError::protocol(fmt::format("{}: {}", path, error.message()));
    // Also kept apart from the text for callers that need the path alone. The Protocol message
    // prints only `text`, so the path does not appear twice.
    made.path = std::string(path);
    return with_status(std::move(made), std::move(error));
}

// Adds a path to a local I/O error that has none. A path set closer to the failure is kept, and
// other kinds pass through unchanged, so it can be applied to any error.
SftpError naming_path(SftpError error, std::string path) {
    if (error.kind == SftpErrorKind::Io && error.path.empty()) error.path = std::move(path);
    return error;
}

}  // namespace vorlinth_sftp
