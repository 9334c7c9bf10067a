/*
 * Removes a remote file, link or folder tree, and uses that removal to clean up failed directory
 * transfers and to discard backups during a directory install. A tree goes in two passes: folders
 * are listed breadth-first while their files and links are removed on the way, then the emptied
 * folders go in reverse order of discovery. Errors end the work at once, and whatever was removed
 * by then stays removed. Both the cleanup and the backup remover run through the same entry point,
 * which treats a missing path as already done.
 */
#include "vorlinth_sftp/remote_tree_removal.hpp"

#include <deque>
#include <vector>

#include "../file_type_bits.hpp"
#include "../folder_entries.hpp"
#include "../transfer/remote_install.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_sftp {

using protocol::StatusCode;

namespace {

template <class T>
using Async = asio::awaitable<std::expected<T, SftpError>>;

// Attributes without permissions give 0, which matches no type: inside a tree such an entry is
// refused, while at the top it goes to the plain remove.
std::uint32_t type_of(const protocol::FileAttributes& attributes) {
    return attributes.permissions.value_or(0) & kFileTypeBits;
}

// Empties the folder tree at `root` and removes it, deepest folders first.
Async<void> remove_folder_tree(protocol::SftpClient& client, std::string root, std::size_t entry_limit) {
    std::deque<std::string> queue{std::move(root)};
    // Holds each listed folder, parent before child, because the queue is served first in, first
    // out.
    std::vector<std::string> met;
    std::size_t entries = 0;
    while (!queue.empty()) {
        met.push_back(std::move(queue.front()));
        queue.pop_front();
        const std::string& folder = met.back();
        // The reader gets only the room left for the whole tree; the min keeps the unsigned
        // subtraction from wrapping.
        auto listed = co_await detail::read_folder(client, folder, entry_limit - std::min(entries, entry_limit));
        if (!listed) co_return std::unexpected(std::move(listed.error()));
        for (const auto& entry : *listed) {
            // Counts entries across the whole tree, without the root: with a limit of 3, the third
            // entry passes and the fourth ends the removal.
            if (++entries > entry_limit) co_return std::unexpected(SftpError::of(SftpErrorKind::DirectoryEntryLimit));
            // Checked before the join, so a refused name never becomes part of a path that is
            // removed.
            if (auto valid = validate_entry_name(entry.filename); !valid) co_return std::unexpected(valid.error());
            std::string child = join_remote_entry_path(folder, entry.filename);
            const auto type = type_of(entry.attributes);
            if (type == kFolderType) {
                queue.push_back(std::move(child));
            } else if (type == kLinkType || type == kRegularFileType) {
                // A link is removed itself and never queued, so the removal does not descend into
                // what it points to.
                auto removed = co_await client.remove(child);
                if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
            } else {
                co_return std::unexpected(SftpError::of(SftpErrorKind::UnsupportedRecursiveEntry, std::move(child)));
            }
        }
    }
    // SFTP removes only empty folders, so children must go first: a, a/b, a/c, a/b/d is removed as
    // a/b/d, a/c, a/b, a.
    for (auto folder = met.rbegin(); folder != met.rend(); ++folder) {
        auto removed = co_await client.rmdir(*folder);
        if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
    }
    co_return Checked{};
}

}  // namespace

// The coroutine holds the session by reference, so the session must outlive the awaited call.
Async<void> remove_remote_tree(const SftpRootSession& session, std::string path, std::size_t entry_limit) {
    auto& client = session.client();
    // LSTAT describes a link rather than its target, so a link to a folder takes the plain remove
    // below.
    auto attributes = co_await client.lstat(path);
    if (!attributes) {
        if (attributes.error().is_status(StatusCode::NoSuchFile)) co_return Checked{};
        co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    }
    if (type_of(*attributes) == kFolderType)
        co_return co_await remove_folder_tree(client, std::move(path), entry_limit);
    auto removed = co_await client.remove(std::move(path));
    if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
    co_return Checked{};
}

namespace {

// Gives the installer a two-argument callback; a default argument is not carried along when a
// function is passed as a value.
Async<void> remove_backup_tree(const SftpRootSession& session, std::string backup) {
    co_return co_await remove_remote_tree(session, std::move(backup));
}

}  // namespace

// Hands back an error in either case: the caller's own failure once the partial is gone or was
// never there, otherwise one that carries both messages.
asio::awaitable<SftpError> remove_remote_partial_tree(const SftpRootSession& session, std::string partial,
                                                      SftpError failure) {
    auto removed = co_await remove_remote_tree(session, std::move(partial));
    if (removed) co_return failure;
    co_return SftpError::cleanup_failed(failure.message(), removed.error().message());
}

Async<std::optional<std::string>> install_remote_partial_directory(const SftpRootSession& session, std::string partial,
                                                                   std::string destination, ConflictPolicy policy) {
    co_return co_await detail::install_remote_partial_as(session, std::move(partial), std::move(destination), policy,
                                                         "directory-backup", remove_backup_tree);
}

}  // namespace vorlinth_sftp
