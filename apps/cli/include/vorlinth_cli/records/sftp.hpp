/*
 * Describes one remote file operation as three parts: the host, the SSH options shared with the
 * terminal commands, and a nested command in SftpCommand. Transfers derive from TransferFlags, and
 * operations on a single remote path derive from RemotePath, so several of them differ by type
 * alone. A field's type shows the side it belongs to, as a std::string is remote and a
 * std::filesystem::path is local.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_cli/records/terminals.hpp"
#include "vorlinth_cli/values.hpp"

// `sftp`: one host, its connection options and one remote file operation.
// Remote paths are texts; local paths are the operating system's own.
namespace vorlinth_cli {

namespace sftp {
struct List {
    static constexpr std::string_view kName = "list";
    std::string path;
    bool all = false;
};
// What happens when the destination exists, and how the transfer runs.
struct TransferFlags {
    bool overwrite = false;
    bool keep_both = false;
    bool verify_sha256 = false;
    bool recursive = false;
};
struct Get : TransferFlags {
    static constexpr std::string_view kName = "get";
    // Source before destination, so Put has these two the other way round. A std::string converts
    // to a path implicitly, which means that the compiler may not catch swapped positional values.
    std::string remote;
    std::filesystem::path local;
    bool resumable = false;
    std::optional<Uuid> resume;
};
struct Put : TransferFlags {
    static constexpr std::string_view kName = "put";
    std::filesystem::path local;
    std::string remote;
    bool resumable = false;
    std::optional<Uuid> resume;
};
struct DiscardUpload {
    static constexpr std::string_view kName = "discard-upload";
    std::string remote;
    Uuid token;
    bool recursive = false;
};
struct DiscardDownload {
    static constexpr std::string_view kName = "discard-download";
    // The path is on the receiving side: local for a download, remote text for an upload.
    std::filesystem::path local;
    Uuid token;
    bool recursive = false;
};
struct Copy : TransferFlags {
    static constexpr std::string_view kName = "copy";
    std::string source;
    std::string destination;
    std::optional<std::string> destination_host;
};
struct RemotePath {
    std::string path;
};
struct Mkdir : RemotePath {
    static constexpr std::string_view kName = "mkdir";
};
struct Rename {
    static constexpr std::string_view kName = "rename";
    std::string source;
    std::string destination;
};
struct ReadLink : RemotePath {
    static constexpr std::string_view kName = "read-link";
};
struct Symlink {
    static constexpr std::string_view kName = "symlink";
    // The new link comes first and what it points to second, the reverse of `ln -s`.
    std::string link;
    std::string target;
};
struct Remove : RemotePath {
    static constexpr std::string_view kName = "remove";
};
struct RemoveDir : RemotePath {
    static constexpr std::string_view kName = "remove-dir";
};
struct Chmod {
    static constexpr std::string_view kName = "chmod";
    std::string path;
    // Defaults to bits = 0, which grants nothing, so it has to be filled. The bits are a plain
    // number: octal 0755 is stored as 493.
    PermissionMode mode;
};
}  // namespace sftp
using SftpCommand =
    std::variant<sftp::List, sftp::Get, sftp::Put, sftp::DiscardUpload, sftp::DiscardDownload, sftp::Copy, sftp::Mkdir,
                 sftp::Rename, sftp::ReadLink, sftp::Symlink, sftp::Remove, sftp::RemoveDir, sftp::Chmod>;

struct Sftp {
    static constexpr std::string_view kName = "sftp";
    std::string host;
    SshConnectionArgs connection;
    SftpCommand command;
};

}  // namespace vorlinth_cli
