#include "directory_passes.hpp"

#include <asio/this_coro.hpp>
#include <limits>
#include <vector>

#include "whole_files.hpp"

namespace vorlinth_sftp::detail {

namespace {

std::expected<void, SftpError> add_bytes(std::uint64_t& count, std::uint64_t bytes) {
    if (bytes > std::numeric_limits<std::uint64_t>::max() - count)
        return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
    count += bytes;
    return {};
}

// How many files' checks travel together in a preparation pass.
constexpr std::size_t CHECK_RUN = 64;

// The preparation pass of a transfer without a token only checks that each
// file is still as listed: the checks go out in runs and are judged in
// listing order, each after a look at the flag, so the first changed file
// (or the flag) ends the pass as it would one file at a time.
Awaited<void> check_all_unchanged(DirectoryDirection& direction, const std::vector<TreeFile>& files,
                                  const CancelFlag& cancel) {
    for (std::size_t start = 0; start < files.size(); start += CHECK_RUN) {
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        const auto run = std::span(files).subspan(start, std::min(CHECK_RUN, files.size() - start));
        auto outcomes = co_await direction.check_unchanged_run(run);
        for (auto& outcome : outcomes) {
            if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
            if (!outcome) co_return std::unexpected(std::move(outcome.error()));
        }
    }
    co_return Checked{};
}

std::optional<ProgressSender> clone_of(const std::optional<ProgressSender>& sender) {
    if (!sender) return std::nullopt;
    return sender->clone();
}

}  // namespace

Awaited<TransferSummary> run_directory_transfer(DirectoryDirection& direction, const DirectoryJob& job) {
    const TreeListing& listing = *job.listing;
    for (const auto& folder : listing.directories) {
        if (auto go = check_cancelled(job.cancel); !go) co_return std::unexpected(go.error());
        if (auto made = co_await direction.make_folder(folder); !made) co_return std::unexpected(made.error());
    }
    // One byte per file: set for files already complete in the partial.
    std::vector<std::uint8_t> complete(listing.files.size(), 0);
    std::uint64_t resumed = 0;
    if (!job.resumable) {
        if (auto same = co_await check_all_unchanged(direction, listing.files, job.cancel); !same)
            co_return std::unexpected(same.error());
    }
    for (std::size_t i = 0; job.resumable && i < listing.files.size(); ++i) {
        const TreeFile& file = listing.files[i];
        if (auto go = check_cancelled(job.cancel); !go) co_return std::unexpected(go.error());
        if (auto same = co_await direction.check_unchanged(file); !same) co_return std::unexpected(same.error());
        auto found = co_await direction.find_complete(file);
        if (!found) co_return std::unexpected(found.error());
        if (!*found) continue;
        complete[i] = 1;
        if (auto added = add_bytes(resumed, file.size); !added) co_return std::unexpected(added.error());
    }

    const ProgressSender* sender = *job.progress ? &**job.progress : nullptr;
    publish_transfer_state(sender, job.kind, job.source, job.destination, resumed, listing.total_bytes);
    const auto executor = co_await asio::this_coro::executor;
    std::uint64_t done = resumed;
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        if (complete[i] != 0) continue;
        const TreeFile& file = listing.files[i];
        if (auto go = check_cancelled(job.cancel); !go) co_return std::unexpected(go.error());
        // Without a token a failure removes the partial folder whole, so the
        // next file may start along with this one.
        std::span<const TreeFile> after;
        if (!job.resumable) after = std::span(listing.files).subspan(i + 1);
        auto sent = co_await direction.transfer_whole(file, after);
        if (sent && !*sent) {
            // A file that streams: its progress reaches the caller through a relay.
            auto [file_sender, relay] = start_progress_relay(executor, job.kind, job.source, job.destination, done,
                                                             listing.total_bytes, clone_of(*job.progress));
            auto streamed = co_await direction.transfer(file, std::move(file_sender));
            relay.abort();
            if (streamed)
                sent = *streamed;
            else
                sent = std::unexpected(std::move(streamed.error()));
        }
        if (!sent) co_return std::unexpected(sent.error());
        if (**sent != file.size)
            co_return std::unexpected(
                SftpError::of(SftpErrorKind::DirectorySourceChanged, direction.source_text(file)));
        if (auto added = add_bytes(done, **sent); !added) co_return std::unexpected(added.error());
        publish_transfer_state(sender, job.kind, job.source, job.destination, done, listing.total_bytes);
    }

    if (auto settled = co_await direction.settle(); !settled) co_return std::unexpected(settled.error());
    if (auto go = check_cancelled(job.cancel); !go) co_return std::unexpected(go.error());
    auto installed = co_await direction.install();
    if (!installed) co_return std::unexpected(installed.error());

    TransferSummary summary;
    summary.leftover = std::move(*installed);
    summary.source = job.source;
    summary.destination = job.destination;
    summary.bytes = listing.total_bytes;
    summary.resumed_from = resumed;
    summary.files = listing.files.size();
    summary.directories = listing.directories.size() + 1;
    summary.kind = job.kind;
    co_return summary;
}

}  // namespace vorlinth_sftp::detail
