#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// What directory upload and download share once the partial folder exists:
// its folders, the pass that finds complete files of a resumed partial
// folder, and the pass that sends the rest in listing order.
namespace vorlinth_sftp::detail {

// One outcome per file of a run, in the run's order.
using Outcomes = std::vector<Checked>;

// One direction's steps; relative paths are those of the listing.
class DirectoryDirection {
public:
    virtual ~DirectoryDirection() = default;
    // Makes or keeps one folder inside the partial folder.
    virtual Awaited<void> make_folder(const std::filesystem::path& relative) = 0;
    // The source file is still as listed.
    virtual Awaited<void> check_unchanged(const TreeFile& file) = 0;
    // The same for a run of files, checked together where the direction can
    // (the answers are judged afterwards, in order).
    virtual asio::awaitable<Outcomes> check_unchanged_run(std::span<const TreeFile> files) = 0;
    // In a resumed partial folder: removes the file's stale partials and
    // tells whether its staged copy is complete (a differing one is removed).
    virtual Awaited<bool> find_complete(const TreeFile& file) = 0;
    // Checks once more that the file is still as listed (check_unchanged),
    // then sends it into the partial folder; the bytes sent.
    virtual Awaited<std::uint64_t> transfer(const TreeFile& file, ProgressSender progress) = 0;
    // The same for a file small enough to move whole (whole_files.hpp), with
    // a few steps of requests sent at once and no progress of its own; none
    // when it must go through transfer(). `after` holds the files listed
    // after it (none with a token): the next one, when it moves whole too,
    // may start along with it, its local side then left running until the
    // next call or settle(), and an upload may read a few more ahead.
    virtual Awaited<std::optional<std::uint64_t>> transfer_whole(const TreeFile& file,
                                                                 std::span<const TreeFile> after) = 0;
    // Finishes what transfer_whole() left running; its failure is the
    // transfer's. Before a file streams, and before the installation.
    virtual Awaited<void> settle() = 0;
    // The path DirectorySourceChanged names for a file.
    virtual std::string source_text(const TreeFile& file) const = 0;
    // Moves the finished partial folder into place; the result names a
    // replaced destination's backup that could not be removed.
    virtual Awaited<std::optional<std::string>> install() = 0;
};

struct DirectoryJob {
    TransferKind kind = TransferKind::Upload;
    std::string source;
    std::string destination;
    const TreeListing* listing = nullptr;
    bool resumable = false;
    CancelFlag cancel;
    const std::optional<ProgressSender>* progress = nullptr;
};

// Runs `work` on the session's client strand, where each file's many
// requests and their answers meet without a hand-off between threads.
template <class T>
asio::awaitable<T> run_on_client(const SftpRootSession& session, asio::awaitable<T> work) {
    co_return co_await asio::co_spawn(session.client().executor(), std::move(work), asio::use_awaitable);
}

// Fills the partial folder and installs it; the summary of the whole tree.
// Cleaning up after a failure is the caller's.
Awaited<TransferSummary> run_directory_transfer(DirectoryDirection& direction, const DirectoryJob& job);

}  // namespace vorlinth_sftp::detail
