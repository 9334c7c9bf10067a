/*
 * Lists a remote folder tree breadth-first into a TreeListing of relative paths, file sizes and
 * modification times. Folders wait in a queue; each one taken from it is listed by the session,
 * and its entries are recorded while its sub-folders join the end of the queue. The cancel flag,
 * the depth limit and the entry limit are checked along the way, and a failure drops the partial
 * listing and returns only the error.
 */
#include <deque>

#include "../file_type_bits.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {

namespace {

// `path` is what the server is asked for, `relative` what the listing records; the root's
// `relative` is empty, so its entries are recorded under their bare names.
struct RemoteFolder {
    std::string path;
    std::filesystem::path relative;
    std::size_t level = 0;
};

// Missing permissions count as not a folder. The masked comparison must match exactly, since POSIX
// type values share bits: a block device (0060000) also contains the folder bit (0040000).
bool is_plain_folder(const protocol::FileAttributes& attributes) {
    if (!attributes.permissions) return false;
    const std::uint32_t mode = *attributes.permissions;
    return (mode & kFolderType) != 0 && (mode & kLinkType) != kLinkType && (mode & kFileTypeBits) == kFolderType;
}

// One folder's entries into the listing; sub-folders join the queue.
std::expected<void, SftpError> take_entries(const RemoteFolder& folder, const std::vector<RemoteEntry>& entries,
                                            const CancelFlag& cancel, const TreeLimits& limits, TreeListing& listing,
                                            std::deque<RemoteFolder>& queue) {
    for (const auto& entry : entries) {
        // Checked per entry as well as per folder, so a cancel also takes effect partway through a
        // large folder.
        if (auto go = check_cancelled(cancel); !go) return go;
        if (auto valid = validate_entry_name(entry.name); !valid) return valid;
        auto relative = folder.relative / entry.name;
        switch (entry.kind) {
            case RemoteEntryKind::Directory: {
                // Recorded before it is queued: this call gets a copy of `relative`, and the push
                // below then moves the original away.
                if (auto pushed = push_tree_entry(listing, relative, limits.entries); !pushed) return pushed;
                queue.push_back(
                    {join_remote_entry_path(folder.path, entry.name), std::move(relative), folder.level + 1});
                break;
            }
            case RemoteEntryKind::File: {
                std::optional<std::uint64_t> modified;
                if (entry.attributes.mtime) modified = *entry.attributes.mtime;
                // A missing size counts as 0 bytes. A missing time stays empty, and
                // tree_resume_fingerprint later refuses such a file.
                auto counted = count_tree_entry(listing, std::move(relative), entry.attributes.size.value_or(0),
                                                modified, limits.entries);
                if (!counted) return counted;
                break;
            }
            // Any other kind fails the whole walk instead of being skipped, so a returned listing
            // has no silent gaps.
            default:
                return std::unexpected(SftpError::of(SftpErrorKind::UnsupportedRecursiveEntry, entry.path));
        }
    }
    return {};
}

}  // namespace

asio::awaitable<std::expected<TreeListing, SftpError>> walk_remote_tree(const SftpRootSession& session,
                                                                        std::string root, CancelFlag cancel,
                                                                        TreeLimits limits) {
    // LSTAT does not follow links, so a root that is a link to a folder is refused as not a
    // directory.
    auto attributes = co_await session.client().lstat(root);
    if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    if (!is_plain_folder(*attributes)) {
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotDirectory, std::move(root)));
    }
    TreeListing listing;
    std::deque<RemoteFolder> queue;
    queue.push_back({std::move(root), {}, 0});
    while (!queue.empty()) {
        // Moved out first, because pop_front destroys the queued element.
        RemoteFolder folder = std::move(queue.front());
        queue.pop_front();
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        // The root is level 0. With a depth of 2, folders at level 2 are still listed, and one at
        // level 3 fails before it is requested.
        if (folder.level > limits.depth) co_return std::unexpected(SftpError::of(SftpErrorKind::DirectoryDepthLimit));
        // A folder larger than the room left fails while it is read.
        const std::size_t listed = listing.directories.size() + listing.files.size();
        // With a limit of 10 and 7 entries recorded, this folder may hold 3; the min keeps the
        // unsigned difference from wrapping.
        auto entries =
            co_await session.list_directory(folder.path, true, limits.entries - std::min(listed, limits.entries));
        if (!entries) co_return std::unexpected(std::move(entries.error()));
        if (auto taken = take_entries(folder, *entries, cancel, limits, listing, queue); !taken) {
            co_return std::unexpected(std::move(taken.error()));
        }
    }
    co_return listing;
}

}  // namespace vorlinth_sftp
