#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// What directory upload and download share once the partial folder exists:
// its folders, the pass that finds complete files of a resumed partial
// folder, and the pass that sends the rest one file at a time.
namespace vorlinth_sftp::detail {

// One direction's steps; relative paths are those of the listing.
class DirectoryDirection {
public:
    virtual ~DirectoryDirection() = default;
    // Makes or keeps one folder inside the partial folder.
    virtual Awaited<void> make_folder(const std::filesystem::path& relative) = 0;
    // The source file is still as listed.
    virtual Awaited<void> check_unchanged(const TreeFile& file) = 0;
    // In a resumed partial folder: removes the file's stale partials and
    // tells whether its staged copy is complete (a differing one is removed).
    virtual Awaited<bool> find_complete(const TreeFile& file) = 0;
    // Sends one file into the partial folder; the bytes sent.
    virtual Awaited<std::uint64_t> transfer(const TreeFile& file, ProgressSender progress) = 0;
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

// Fills the partial folder and installs it; the summary of the whole tree.
// Cleaning up after a failure is the caller's.
Awaited<TransferSummary> run_directory_transfer(DirectoryDirection& direction, const DirectoryJob& job);

}  // namespace vorlinth_sftp::detail
