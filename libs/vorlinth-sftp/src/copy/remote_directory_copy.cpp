/*
 * Copies a folder tree from one SFTP session to another, or within one session, by filling a
 * partial folder and then moving it to the destination name. copy_remote_directory settles the
 * paths, lists the tree and makes the partial folder; from then on a DirectoryCopy carries that
 * state to fill_and_install, which makes the subfolders and hands the files one by one to
 * copy_one_file. The tree listing is the yardstick throughout: a file that no longer matches its
 * listed type or size ends the copy. When filling or installing fails, control returns to
 * copy_remote_directory, which has the partial tree removed.
 */
#include <limits>

#include "../file_type_bits.hpp"
#include "copy_steps.hpp"
#include "vorlinth_sftp/partial_names.hpp"
#include "vorlinth_sftp/remote_copy.hpp"
#include "vorlinth_sftp/remote_tree_removal.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {

using protocol::FileAttributes;

namespace {

// What the copy works from once the paths are checked and the tree listed.
struct DirectoryCopy {
    // The sessions and the flag are held by reference and the sender by pointer, so this struct
    // must not outlive the copy_remote_directory call whose parameters they are.
    const SftpRootSession& source_session;
    const SftpRootSession& destination_session;
    std::string source;
    std::string destination;
    std::string partial;
    TreeListing listing;
    // Holds the mode as the server sent it, file type bits included; fill_and_install masks it
    // before use.
    std::uint32_t root_mode = 0700;
    const ProgressSender* sender = nullptr;
    const CancelFlag& cancel;
};

// Within one session the destination may be neither the source nor inside it.
Checked refuse_own_subtree(const std::string& source, const std::string& destination) {
    // Trailing slashes are cut and one is put back, so the prefix test stops at a name boundary:
    // for source /data/a the prefix is /data/a/, which catches /data/a/b but lets /data/ab
    // through. A source of / shrinks to nothing and becomes / again, so every absolute destination
    // is refused.
    std::string prefix = source;
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    if (destination == source || destination.starts_with(prefix))
        return std::unexpected(SftpError::invalid_path(destination, PathRule::IntoItself));
    return {};
}

// One file of the tree into its place in the partial folder, its progress
// folded into the whole copy's.
Awaited<std::uint64_t> copy_one_file(const DirectoryCopy& copy, const TreeFile& file, std::uint64_t done) {
    // The same relative path is joined to both roots, so the tree keeps its shape inside the
    // partial folder.
    auto from = join_relative_remote_path(copy.source, file.relative_path);
    if (!from) co_return std::unexpected(from.error());
    auto to = join_relative_remote_path(copy.partial, file.relative_path);
    if (!to) co_return std::unexpected(to.error());
    // Time has passed since the listing, so the file is looked at again just before its copy.
    // LSTAT does not follow links, so a file swapped for a link shows up as a changed source.
    auto attributes = co_await copy.source_session.client().lstat(*from);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    // A reply without permissions cannot prove a regular file and counts as changed. A missing
    // size reads as 0 and so matches only a file listed as empty.
    if (!attributes->permissions || (*attributes->permissions & kFileTypeBits) != kRegularFileType ||
        attributes->size.value_or(0) != file.size)
        co_return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, std::move(*from)));
    // The watcher sees one count for the whole tree, never the file's name,
    // and never more than the tree's total.
    const auto total = copy.listing.total_bytes;
    // Adds this file's count to the bytes of the files before it: with 700 done and 50 of this
    // file copied, the watcher sees 750. The lambda refers to locals of this coroutine, which
    // stays suspended until the file copy returns.
    const detail::CopyProgress progressed = [&](std::uint64_t file_done) {
        // The sum stops at the largest value instead of wrapping: with done 10 below the maximum
        // and file_done 25, room is 10 and the sum becomes the maximum, which the min below cuts
        // to total.
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - done;
        const std::uint64_t sum = file_done > room ? std::numeric_limits<std::uint64_t>::max() : done + file_done;
        publish_transfer_state(copy.sender, TransferKind::RemoteCopy, copy.source, copy.destination,
                               std::min(sum, total), total);
    };
    // FailIfExists holds for the file's name inside the partial folder; the caller's own policy is
    // applied later, when the whole folder is installed.
    auto copied =
        co_await detail::run_remote_copy_reporting(copy.source_session, *from, copy.destination_session, std::move(*to),
                                                   file.size, ConflictPolicy::FailIfExists, progressed, copy.cancel);
    // A file of the tree that changed while it was copied changed the tree.
    if (!copied && copied.error().kind == SftpErrorKind::SourceChanged)
        copied.error().kind = SftpErrorKind::DirectorySourceChanged;
    if (!copied) co_return std::unexpected(copied.error());
    if (copied->bytes != file.size)
        co_return std::unexpected(SftpError::of(SftpErrorKind::DirectorySourceChanged, std::move(*from)));
    co_return copied->bytes;
}

// Folders, then files, into the partial folder, then the partial folder
// into place.
Awaited<std::optional<std::string>> fill_and_install(const DirectoryCopy& copy, ConflictPolicy policy) {
    auto& writer = copy.destination_session.client();
    const auto total = copy.listing.total_bytes;
    // Reports 0 of total before the first request, so a watcher learns the size of the copy even
    // while folders are still being made.
    publish_transfer_state(copy.sender, TransferKind::RemoteCopy, copy.source, copy.destination, 0, total);
    // One mkdir makes one level, so the listing has to name a parent before its children. The
    // folders come before the files because a file's partial needs its folder to exist.
    for (const auto& folder : copy.listing.directories) {
        if (auto go = check_cancelled(copy.cancel); !go) co_return std::unexpected(go.error());
        auto path = join_relative_remote_path(copy.partial, folder);
        if (!path) co_return std::unexpected(path.error());
        auto made = co_await writer.mkdir(std::move(*path));
        if (!made) co_return std::unexpected(sftp_protocol_error(std::move(made.error())));
    }
    std::uint64_t done = 0;
    for (const auto& file : copy.listing.files) {
        if (auto go = check_cancelled(copy.cancel); !go) co_return std::unexpected(go.error());
        auto copied = co_await copy_one_file(copy, file, done);
        if (!copied) co_return std::unexpected(copied.error());
        // Tested before adding, since an unsigned sum that wrapped would make the running count
        // start again near zero.
        if (*copied > std::numeric_limits<std::uint64_t>::max() - done)
            co_return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
        done += *copied;
        publish_transfer_state(copy.sender, TransferKind::RemoteCopy, copy.source, copy.destination, done, total);
    }
    // The partial folder was private while it filled; the copy gets the
    // source folder's permission bits.
    FileAttributes mode;
    // The mask drops the file type, setuid, setgid and sticky bits: 042775 becomes 0775.
    mode.permissions = copy.root_mode & 0777;
    auto moded = co_await writer.setstat(copy.partial, mode);
    if (!moded) co_return std::unexpected(sftp_protocol_error(std::move(moded.error())));
    // The partial gets its mode before this step, so a refused setstat leaves the destination name
    // untouched.
    co_return co_await install_remote_partial_directory(copy.destination_session, copy.partial, copy.destination,
                                                        policy);
}

}  // namespace

Awaited<TransferSummary> copy_remote_directory(const SftpRootSession& source_session, std::string source,
                                               const SftpRootSession& destination_session, std::string destination,
                                               ConflictPolicy policy, std::optional<ProgressSender> progress,
                                               CancelFlag cancel) {
    // Both paths come back resolved, which the text comparison in refuse_own_subtree depends on.
    // Up to the mkdir of the partial folder this function creates nothing on the destination, so
    // the early returns have nothing to clean up.
    auto paths = co_await detail::resolve_copy_paths(source_session, std::move(source), destination_session,
                                                     std::move(destination), policy);
    if (!paths) co_return std::unexpected(paths.error());
    auto& [from, to] = *paths;
    if (detail::same_session(source_session, destination_session)) {
        if (auto outside = refuse_own_subtree(from, to); !outside) co_return std::unexpected(outside.error());
    }
    auto listing = co_await walk_remote_tree(source_session, from, cancel);
    if (!listing) co_return std::unexpected(listing.error());
    auto refused = co_await destination_session.refuse_existing_destination(to, policy != ConflictPolicy::FailIfExists);
    if (!refused) co_return std::unexpected(refused.error());
    auto root = co_await source_session.client().lstat(from);
    if (!root) co_return std::unexpected(sftp_protocol_error(std::move(root.error())));

    // The initialisers follow the order of the fields. The paths and the listing are moved in, so
    // later lines must read them from copy; the partial name stays empty for now because it is
    // built from the destination held there.
    DirectoryCopy copy{source_session,
                       destination_session,
                       std::move(from),
                       std::move(to),
                       {},
                       std::move(*listing),
                       root->permissions.value_or(0755),
                       progress ? &*progress : nullptr,
                       cancel};
    copy.partial = partial_file_name(copy.destination, "remote-directory-copy");
    FileAttributes private_folder;
    private_folder.permissions = 0700;
    // A failed mkdir returns without removing anything, because this call cannot then claim the
    // folder as its own.
    auto made = co_await destination_session.client().mkdir(copy.partial, private_folder);
    if (!made) co_return std::unexpected(sftp_protocol_error(std::move(made.error())));

    // The original error goes into the removal, and what the removal gives back is the error
    // reported.
    auto installed = co_await fill_and_install(copy, policy);
    if (!installed)
        co_return std::unexpected(
            co_await remove_remote_partial_tree(destination_session, copy.partial, std::move(installed.error())));
    TransferSummary summary;
    summary.source = std::move(copy.source);
    summary.destination = std::move(copy.destination);
    summary.leftover = std::move(*installed);
    summary.bytes = copy.listing.total_bytes;
    summary.files = copy.listing.files.size();
    // The listing's folders leave out the root of the tree, so one is added: three subfolders give
    // 4.
    summary.directories = copy.listing.directories.size() + 1;
    summary.kind = TransferKind::RemoteCopy;
    co_return summary;
}

}  // namespace vorlinth_sftp
