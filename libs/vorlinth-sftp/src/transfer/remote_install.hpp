#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp::detail {

// Removes a backup that was moved aside (a file, or a whole tree).
using BackupRemover = Awaited<void> (*)(const SftpRootSession& session, std::string backup);

// Moves a complete partial (file or folder) into place by the policy.
// Overwrite moves an existing destination aside under the partial name of
// `backup_operation` first and restores it when the move into place fails.
// The result names a backup that could not be removed afterwards (the new
// content is in place all the same). `destination_exists`, when given, is
// an answer to STAT the caller already has.
Awaited<std::optional<std::string>> install_remote_partial_as(const SftpRootSession& session, std::string partial,
                                                              std::string destination, ConflictPolicy policy,
                                                              std::string_view backup_operation,
                                                              BackupRemover remove_backup,
                                                              std::optional<bool> destination_exists = {});

}  // namespace vorlinth_sftp::detail
