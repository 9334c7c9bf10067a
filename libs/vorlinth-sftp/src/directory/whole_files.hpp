#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// The files of a tree small enough to move whole: each step's requests go
// out together and their replies are judged together, in the order the
// single-file transfers would have met them, so a file costs two round
// trips and one job on the local pool, and no thread hand-off of its own.
//
// In a tree moved without a token the files go one after the other in a
// pipeline: the first step of the file that comes next travels with the
// last step of the one before, and a downloaded file's local side runs on
// the pool while the next file's data travels. A file then costs one round
// trip. The next file's first step only looks (LSTAT, REALPATH, STAT and an
// OPEN for reading) or, uploading, makes its partial inside the partial
// folder, which a failure removes whole; everything is still judged file by
// file in listing order, and a file's failure is reported before anything
// of the files after it.
namespace vorlinth_sftp::detail {

// The most a file may hold to move whole; larger ones stream.
inline constexpr std::uint64_t WHOLE_FILE_LIMIT = 1024 * 1024;

// A remote file is still the one listed: DirectorySourceChanged when the
// LSTAT answer `found` says it is no longer a regular file of the listed size
// and time; a failed LSTAT is Protocol.
Checked remote_source_unchanged(const std::string& path, const TreeFile& file,
                                std::expected<protocol::FileAttributes, protocol::SftpClientError> found);

// The file to move right after the current one, when it moves whole too.
struct NextWholeFile {
    const TreeFile* file = nullptr;
    std::filesystem::path local;
    std::string remote;
};

// The first of the files listed after the current one, when it moves whole.
inline const TreeFile* next_whole_file(std::span<const TreeFile> after) {
    if (after.empty() || after.front().size > WHOLE_FILE_LIMIT) return nullptr;
    return &after.front();
}

// The files of one directory download that move whole.
class WholeFileDownloads {
public:
    WholeFileDownloads(const SftpRootSession& session, CancelFlag cancel);
    ~WholeFileDownloads();
    WholeFileDownloads(const WholeFileDownloads&) = delete;
    WholeFileDownloads& operator=(const WholeFileDownloads&) = delete;

    // What download_file (FailIfExists) does for the listed file at
    // `remote`, after the check that it is still as listed; with `next`, the
    // next file's first step goes along, and this file's local side is left
    // for a later call (a run of files is stored in one job) or settle().
    // None when the file must stream after
    // all (larger than the limit, a READ answered short, or a path that
    // resolved elsewhere), once the files before it are settled; the bytes
    // received otherwise.
    Awaited<std::optional<std::uint64_t>> transfer(std::string remote, std::filesystem::path local,
                                                   const TreeFile& file, std::optional<NextWholeFile> next);
    // Finishes the local side of the last file received, if still left.
    Awaited<void> settle();

private:
    struct Opening;
    struct Store;
    const SftpRootSession& session_;
    CancelFlag cancel_;
    // The next file's first step, sent with the last file's data.
    std::unique_ptr<Opening> ahead_;
    // The local side of the last files received, not yet run.
    std::unique_ptr<Store> store_;
};

// The files of one directory upload that move whole.
class WholeFileUploads {
public:
    // With `rename_at_once` each file's RENAME goes out with its data: for a
    // tree without a token, whose partial folder any failure removes whole.
    // `source` is the local tree the listed files lie in.
    WholeFileUploads(const SftpRootSession& session, CancelFlag cancel, bool rename_at_once,
                     std::filesystem::path source);
    ~WholeFileUploads();
    WholeFileUploads(const WholeFileUploads&) = delete;
    WholeFileUploads& operator=(const WholeFileUploads&) = delete;

    // What upload_file (FailIfExists) does for the listed file at `local`,
    // after the check that it is still as listed: through a partial beside
    // `remote` into place; with `next` (only when renaming at once), the
    // next file's first step goes along. `after`, the files listed after
    // this one (none with a token), may be read ahead in the same job on
    // the pool. None when the file must stream after all (it is larger than
    // the limit, or its folder resolved elsewhere); the bytes sent otherwise.
    Awaited<std::optional<std::uint64_t>> transfer(std::filesystem::path local, std::string remote,
                                                   const TreeFile& file, std::optional<NextWholeFile> next,
                                                   std::span<const TreeFile> after = {});

private:
    struct Opening;
    class SourceReads;
    const SftpRootSession& session_;
    CancelFlag cancel_;
    bool rename_at_once_ = false;
    std::filesystem::path source_;
    std::unique_ptr<Opening> ahead_;
    std::unique_ptr<SourceReads> reads_;
};

}  // namespace vorlinth_sftp::detail
