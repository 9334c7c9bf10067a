#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// The files of a tree small enough to move whole: each step's requests go
// out together and their replies are judged together, in the order the
// single-file transfers would have met them, so a file costs two round
// trips and one job on the local pool, and no thread hand-off of its own.
namespace vorlinth_sftp::detail {

// The most a file may hold to move whole; larger ones stream.
inline constexpr std::uint64_t WHOLE_FILE_LIMIT = 1024 * 1024;

// A remote file is still the one listed: DirectorySourceChanged when the
// LSTAT answer `found` says it is no longer a regular file of the listed size
// and time; a failed LSTAT is Protocol.
Checked remote_source_unchanged(const std::string& path, const TreeFile& file,
                                std::expected<protocol::FileAttributes, protocol::SftpClientError> found);

// What upload_file (FailIfExists) does for the listed file at `local`, after
// the check that it is still as listed: through a partial beside `remote`
// into place. With `rename_at_once` the RENAME goes out with the data: for a
// tree without a token, whose partial folder any failure removes whole.
// None when the file must stream after all (it is larger than the limit, or
// its folder resolved elsewhere); the bytes sent otherwise.
Awaited<std::optional<std::uint64_t>> upload_whole_file(const SftpRootSession& session, std::filesystem::path local,
                                                        std::string remote, TreeFile file, bool rename_at_once,
                                                        CancelFlag cancel);
// What download_file (FailIfExists) does for the listed file at `remote`,
// after the check that it is still as listed. None when the file must stream
// after all (larger than the limit, a READ answered short, or a path that
// resolved elsewhere); the bytes received otherwise.
Awaited<std::optional<std::uint64_t>> download_whole_file(const SftpRootSession& session, std::string remote,
                                                          std::filesystem::path local, TreeFile file,
                                                          CancelFlag cancel);

}  // namespace vorlinth_sftp::detail
