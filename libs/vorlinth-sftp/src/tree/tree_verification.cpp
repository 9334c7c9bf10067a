/*
 * Checks that two directory trees hold the same entries and file contents, either a local tree
 * against a remote one or two remote trees on separate sessions. Each public function walks and
 * sorts both trees, then gives verify_sorted a callback that hashes one file on both sides.
 * verify_sorted compares the listings before hashing anything, then handles one file pair at a
 * time with a shared counter for progress. The first mismatch, failed step or cancellation ends
 * the run with its error. On success the report carries a digest built from the source's folders
 * and file digests.
 */
#include <functional>

#include "../integrity/digest_pair.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_sftp {

namespace {

// Failures travel as values, so each co_await below is followed by a check that passes the error
// on.
template <class T>
using Async = asio::awaitable<std::expected<T, SftpError>>;

// One file hashed on both sides, with the texts that name it in errors.
struct HashedPair {
    // Source and destination follow the direction of the copy, not local and remote, so the shared
    // loop need not know which side is which.
    std::string source;
    std::string destination;
    Sha256Digest source_digest{};
    Sha256Digest destination_digest{};
};
using PairHasher = std::function<Async<HashedPair>(const SortedTreeFile&, VerificationCounter&)>;

// The flag is held by reference across the suspension, so the caller's flag must live until this
// coroutine finishes. The same holds for sorted_remote.
Async<SortedTreeListing> sorted_local(std::filesystem::path root, const CancelFlag& cancel) {
    auto listing = co_await walk_local_tree(std::move(root), cancel);
    if (!listing) co_return std::unexpected(listing.error());
    // Sorting removes the walk's own order, which the comparison and the tree digest would
    // otherwise depend on.
    co_return sort_tree_entries(std::move(*listing));
}

Async<SortedTreeListing> sorted_remote(const SftpRootSession& session, std::string root, const CancelFlag& cancel) {
    auto listing = co_await walk_remote_tree(session, std::move(root), cancel);
    if (!listing) co_return std::unexpected(listing.error());
    co_return sort_tree_entries(std::move(*listing));
}

// Compares the listings, then hashes the source's files in sorted order
// and digests the source tree.
Async<IntegrityReport> verify_sorted(std::string source_root, std::string destination_root,
                                     const SortedTreeListing& source, const SortedTreeListing& destination,
                                     const CancelFlag& cancel, const PairHasher& hash_pair,
                                     std::optional<VerificationSender> progress) {
    // The loop below visits the source's files alone, so an extra entry in the destination has to
    // be caught here.
    if (auto same = compare_tree_listings(source_root, destination_root, source, destination); !same) {
        co_return std::unexpected(same.error());
    }
    auto total = verification_byte_total(source.total_bytes);
    if (!total) co_return std::unexpected(total.error());
    VerificationCounter counter;
    start_progress(counter, *total, source.files.size(), std::move(progress));
    // Folders enter the digest here because the loop adds only files; without them an empty folder
    // would leave no trace in it.
    TreeDigest digest(source.directories);
    for (const auto& file : source.files) {
        // Checked once per file, so that a tree of many tiny or empty files also stops soon after
        // a cancel.
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        auto pair = co_await hash_pair(file, counter);
        if (!pair) co_return std::unexpected(pair.error());
        if (auto same =
                check_integrity_digest(pair->source, pair->destination, pair->source_digest, pair->destination_digest);
            !same) {
            co_return std::unexpected(same.error());
        }
        // Reached only after both digests matched. The update order is the sorted order, so
        // changing the sort changes the tree's digest.
        digest.update(TREE_FILE_RECORD, file.path, pair->source_digest);
        // Counts a file once its pair has matched; the hashers get the same counter while they
        // read.
        advance_progress(counter);
    }
    co_return IntegrityReport::of(digest.finish(), source.files.size(), source.total_bytes);
}

}  // namespace

Async<IntegrityReport> verify_tree_integrity(const SftpRootSession& session, std::filesystem::path local_root,
                                             std::string remote_root, bool source_is_local, CancelFlag cancel,
                                             std::optional<VerificationSender> progress) {
    // The root is copied, not moved, because the hasher below still joins file paths onto it.
    auto local = co_await sorted_local(local_root, cancel);
    if (!local) co_return std::unexpected(local.error());
    auto remote = co_await sorted_remote(session, remote_root, cancel);
    if (!remote) co_return std::unexpected(remote.error());
    // This text may have lost bytes of a name that is not UTF-8, so it serves for comparison and
    // error texts, while files are opened through local_root itself.
    const std::string local_text = vorlinth_domain::lossy_utf8(local_root.native());
    const std::string& source_root = source_is_local ? local_text : remote_root;
    const std::string& destination_root = source_is_local ? remote_root : local_text;

    // The captures are references into this coroutine's frame, and the closure must outlive each
    // coroutine it starts. Both hold because hash_pair is a named local and verify_sorted is
    // awaited before the function ends.
    const PairHasher hash_pair = [&](const SortedTreeFile& file, VerificationCounter& counter) -> Async<HashedPair> {
        auto remote_file = join_relative_remote_path(remote_root, file.relative_path);
        if (!remote_file) co_return std::unexpected(remote_file.error());
        // source_is_local goes along so that the two digests come back as source and destination,
        // matching the texts chosen above.
        auto digests = co_await detail::hash_local_and_remote(
            session, local_root / file.relative_path, std::move(*remote_file), source_is_local, counter, cancel);
        if (!digests) co_return std::unexpected(std::move(digests.error()));
        co_return HashedPair{source_root + "/" + file.path, destination_root + "/" + file.path, digests->source,
                             digests->destination};
    };
    const auto& source = source_is_local ? *local : *remote;
    const auto& destination = source_is_local ? *remote : *local;
    co_return co_await verify_sorted(source_root, destination_root, source, destination, cancel, hash_pair,
                                     std::move(progress));
}

Async<IntegrityReport> verify_remote_tree_integrity(const SftpRootSession& source_session, std::string source_root,
                                                    const SftpRootSession& destination_session,
                                                    std::string destination_root, CancelFlag cancel,
                                                    std::optional<VerificationSender> progress) {
    // Both roots are resolved before either walk, so a missing one fails early, and walks, joins
    // and error texts all use the resolved paths.
    auto source_path = co_await source_session.resolve_existing(std::move(source_root));
    if (!source_path) co_return std::unexpected(source_path.error());
    auto destination_path = co_await destination_session.resolve_existing(std::move(destination_root));
    if (!destination_path) co_return std::unexpected(destination_path.error());
    auto source = co_await sorted_remote(source_session, *source_path, cancel);
    if (!source) co_return std::unexpected(source.error());
    auto destination = co_await sorted_remote(destination_session, *destination_path, cancel);
    if (!destination) co_return std::unexpected(destination.error());

    const PairHasher hash_pair = [&](const SortedTreeFile& file, VerificationCounter& counter) -> Async<HashedPair> {
        auto source_file = join_relative_remote_path(*source_path, file.relative_path);
        if (!source_file) co_return std::unexpected(source_file.error());
        auto destination_file = join_relative_remote_path(*destination_path, file.relative_path);
        if (!destination_file) co_return std::unexpected(destination_file.error());
        // The source file is hashed to its end before the destination file is started, so a
        // failing source costs no read on the other session.
        auto first = co_await hash_remote_file(source_session, *source_file, counter, cancel);
        if (!first) co_return std::unexpected(first.error());
        auto second = co_await hash_remote_file(destination_session, *destination_file, counter, cancel);
        if (!second) co_return std::unexpected(second.error());
        co_return HashedPair{std::move(*source_file), std::move(*destination_file), *first, *second};
    };
    co_return co_await verify_sorted(*source_path, *destination_path, *source, *destination, cancel, hash_pair,
                                     std::move(progress));
}

}  // namespace vorlinth_sftp
