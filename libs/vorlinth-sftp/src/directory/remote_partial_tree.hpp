#pragma once

#include <optional>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

// Remote partial folders: their removal after a failure and their move into
// place at the end.
namespace vorlinth_sftp::detail {

// Removes whatever lies at a path already resolved inside the root: a folder
// with everything in it (links are removed, never followed), or the single
// entry; a missing path is success. Refuses trees of more than
// TREE_ENTRY_LIMIT entries, special files and invalid names.
Awaited<void> remove_remote_tree(const SftpRootSession& session, std::string path);
// After a failure: `failure` when the partial folder is gone, else
// CleanupFailed with both texts.
asio::awaitable<SftpError> remove_remote_partial_tree(const SftpRootSession& session, std::string partial,
                                                      SftpError failure);
// Moves a finished partial folder into place by the policy; the result
// names a replaced tree's backup that could not be removed.
Awaited<std::optional<std::string>> install_remote_partial_directory(const SftpRootSession& session,
                                                                     std::string partial, std::string destination,
                                                                     ConflictPolicy policy);

}  // namespace vorlinth_sftp::detail
