#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// Copies between remote paths of one session or of two (two hosts). There is
// no server-side copy: the bytes travel through the client, from a handle on
// the source session into a partial file beside the destination, which is
// moved into place only once it is complete. A copy is never resumable.
namespace vorlinth_sftp {

// One regular file. Both paths are resolved (each in its own session's
// root); the destination session's root itself is refused. Within one
// session a file is never copied onto its own path, except under KeepBoth,
// which makes a numbered copy beside it.
asio::awaitable<std::expected<TransferSummary, SftpError>> copy_remote_file(
    const SftpRootSession& source_session, std::string source, const SftpRootSession& destination_session,
    std::string destination, ConflictPolicy policy, std::optional<ProgressSender> progress, CancelFlag cancel);

// The streaming part, on paths the caller resolved and checked: the source
// is read one READ at a time into a partial created exclusively (0600) on
// the destination session, whose WRITEs may overlap. The copy must end with
// exactly `expected_size` bytes (SourceChanged otherwise); then the
// partial gets the source's permission bits and is installed by `policy`.
// Any failure removes the partial.
asio::awaitable<std::expected<TransferSummary, SftpError>> run_remote_copy(
    const SftpRootSession& source_session, std::string source, const SftpRootSession& destination_session,
    std::string destination, std::uint64_t expected_size, ConflictPolicy policy, std::optional<ProgressSender> progress,
    CancelFlag cancel);

// A whole folder tree, folder by folder and file by file, into a partial
// folder beside the destination that is installed by `policy` once complete
// and removed after any failure. Within one session the destination may not
// be the source or lie inside it; that is refused before anything is listed.
asio::awaitable<std::expected<TransferSummary, SftpError>> copy_remote_directory(
    const SftpRootSession& source_session, std::string source, const SftpRootSession& destination_session,
    std::string destination, ConflictPolicy policy, std::optional<ProgressSender> progress, CancelFlag cancel);

}  // namespace vorlinth_sftp
