#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// Whole folder trees between the local disk and a session. Neither direction
// builds the tree at its destination: the tree is listed first, recreated in
// a partial folder beside the destination (0700, its files installed one by
// one through the single-file transfers) and moved into place by one rename
// at the end. With a resume token the partial folder is named after the token
// and the listed tree, stays after a failure, and a later run over the same
// unchanged tree continues in it, skipping files already complete there.
namespace vorlinth_sftp {

template <class T>
using DirectoryResult = asio::awaitable<std::expected<T, SftpError>>;

// Uploads the local folder `source` to `destination` inside the session's
// root. Files are sent one at a time; each is checked against its listing
// before it is sent, and a file that changed since the walk fails the upload
// with DirectorySourceChanged naming it.
DirectoryResult<TransferSummary> upload_directory(const SftpRootSession& session, std::filesystem::path source,
                                                  std::string destination, std::optional<ProgressSender> progress,
                                                  CancelFlag cancel, ConflictPolicy policy,
                                                  std::optional<ResumeToken> token);
// Downloads the remote folder `source` to the local `destination`.
DirectoryResult<TransferSummary> download_directory(const SftpRootSession& session, std::string source,
                                                    std::filesystem::path destination,
                                                    std::optional<ProgressSender> progress, CancelFlag cancel,
                                                    ConflictPolicy policy, std::optional<ResumeToken> token);

// A remote folder inside a partial folder: an existing real folder is kept,
// a missing one is made (0700), anything else is InvalidResumePartial.
DirectoryResult<void> ensure_partial_directory(const SftpRootSession& session, std::string path);
// The same on the local disk.
DirectoryResult<void> ensure_local_partial_directory(std::filesystem::path path);
// DirectorySourceChanged when a listed file is no longer the regular file of
// the listed size and time.
DirectoryResult<void> ensure_local_source_unchanged(std::filesystem::path path, TreeFile file);
DirectoryResult<void> ensure_remote_source_unchanged(const SftpRootSession& session, std::string path, TreeFile file);
// Whether a local and a remote file hold the same bytes; neither path may
// be a link.
DirectoryResult<bool> files_have_same_content(const SftpRootSession& session, std::filesystem::path local,
                                              std::string remote, CancelFlag cancel);

// Moves a finished local partial folder into place by the policy, never
// replacing what took the name meanwhile. Overwrite moves an existing
// destination aside first, and back when the move into place fails; the
// result names that backup when it could not be removed afterwards (the new
// tree is in place all the same).
DirectoryResult<std::optional<std::string>> install_local_partial_directory(std::filesystem::path partial,
                                                                            std::filesystem::path destination,
                                                                            ConflictPolicy policy);
// Removes whatever lies at the path, never following a link; a missing path
// is success.
DirectoryResult<void> remove_local_tree(std::filesystem::path path);

}  // namespace vorlinth_sftp
