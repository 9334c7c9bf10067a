#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <optional>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/safety_limits.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The tree-level steps that recursive transfers into a session share:
// installing a finished partial folder and removing remote trees.
namespace vorlinth_sftp {

// Removes a path the caller resolved inside the root (the root itself is the
// caller's to refuse). A missing path is a success. A folder is emptied
// breadth-first and its folders removed deepest first; links are removed,
// never followed, so nothing outside the tree is touched. Special files are
// refused (UnsupportedRecursiveEntry), and so are trees of more than
// MAX_TREE_ENTRIES entries (DirectoryEntryLimit) or with invalid names.
asio::awaitable<std::expected<void, SftpError>> remove_remote_tree(const SftpRootSession& session, std::string path,
                                                                   std::size_t entry_limit = MAX_TREE_ENTRIES);

// What a failed operation reports after removing its partial folder: the
// failure itself, or CleanupFailed when the folder cannot be removed.
asio::awaitable<SftpError> remove_remote_partial_tree(const SftpRootSession& session, std::string partial,
                                                      SftpError failure);

// Moves a complete partial folder into place by the policy. Overwrite moves
// an existing destination aside, restores it when the move into place fails,
// and removes it once the new tree is in place. As for single files, a
// backup that cannot be removed is no failure (the new tree is in place): the
// result names it for the caller to mention.
asio::awaitable<std::expected<std::optional<std::string>, SftpError>> install_remote_partial_directory(
    const SftpRootSession& session, std::string partial, std::string destination, ConflictPolicy policy);

}  // namespace vorlinth_sftp
