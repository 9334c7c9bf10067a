#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

// Single-entry changes inside a session's root. Each resolves its paths for
// a change (the parent must lie inside the root, the last component is not
// followed) and refuses the root itself before anything is sent.
namespace vorlinth_sftp {

template <class T>
using EditResult = asio::awaitable<std::expected<T, SftpError>>;

EditResult<void> create_directory(const SftpRootSession& session, std::string path);
EditResult<void> remove_file(const SftpRootSession& session, std::string path);
EditResult<void> remove_directory(const SftpRootSession& session, std::string path);
// A link moves as itself, never its target.
EditResult<void> rename_entry(const SftpRootSession& session, std::string source, std::string destination);
// The target of a symbolic link (SourceNotSymlink for anything else).
EditResult<std::string> read_link(const SftpRootSession& session, std::string path);
// `target` is stored as given, neither resolved nor confined; an existing
// `link` is DestinationExists.
EditResult<void> create_symlink(const SftpRootSession& session, std::string link, std::string target);
// Sets only the permission bits, keeping the entry's file-type bits; links
// are refused (SymlinkPermissions), as are modes above 07777.
EditResult<void> change_permissions(const SftpRootSession& session, std::string path, std::uint32_t mode);

}  // namespace vorlinth_sftp
