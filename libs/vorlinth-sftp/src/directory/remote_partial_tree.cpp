/*
 * Deletes a remote path with whatever is under it, and builds the cleanup and installation of
 * partial folders on that. An lstat decides between a single remove and a walk of the folder,
 * which empties folders as it lists them and then removes them in reverse. Requests go out one at
 * a time and the first error ends the work, so a failed removal can leave the tree partly deleted.
 * The cleanup and the install both rely on the same removal routine.
 */
#include "remote_partial_tree.hpp"

#include <deque>
#include <vector>

#include "../transfer/remote_install.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp::detail {

namespace {

// Octal mask for the type part of a mode: 0040755 & 0170000 gives 0040000, a folder.
constexpr std::uint32_t TYPE_BITS = 0170000;
constexpr std::uint32_t FOLDER_TYPE = 0040000;
constexpr std::uint32_t FILE_TYPE = 0100000;
constexpr std::uint32_t LINK_TYPE = 0120000;

std::uint32_t type_of(const protocol::FileAttributes& attributes) {
    // Missing permissions give 0, which matches no type: the walk refuses such an entry, while
    // remove_remote_tree treats it as a single entry.
    return attributes.permissions.value_or(0) & TYPE_BITS;
}

// Lists folders breadth first, removing files and links on the way; the
// folders met are removed afterwards, deepest last met first.
Awaited<void> remove_folder_tree(protocol::SftpClient& client, std::string root) {
    std::deque<std::string> queue{std::move(root)};
    std::vector<std::string> met;
    std::uint64_t seen = 0;
    while (!queue.empty()) {
        met.push_back(std::move(queue.front()));
        queue.pop_front();
        // The reference stays valid through the awaits below because met grows only at the top of
        // the loop.
        const std::string& folder = met.back();
        auto entries = co_await client.read_dir(folder);
        if (!entries) co_return std::unexpected(sftp_protocol_error(std::move(entries.error())));
        for (const auto& entry : *entries) {
            // Counts entries across all folders, the root not included; exactly TREE_ENTRY_LIMIT
            // entries still pass.
            if (++seen > TREE_ENTRY_LIMIT) co_return std::unexpected(SftpError::of(SftpErrorKind::DirectoryEntryLimit));
            // Checked before the join, so a refused name never becomes part of a path to remove.
            if (auto valid = validate_entry_name(entry.filename); !valid) co_return std::unexpected(valid.error());
            std::string child = join_remote_entry_path(folder, entry.filename);
            const auto type = type_of(entry.attributes);
            if (type == FOLDER_TYPE) {
                queue.push_back(std::move(child));
            } else if (type == FILE_TYPE || type == LINK_TYPE) {
                auto removed = co_await client.remove(child);
                if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
            } else {
                co_return std::unexpected(SftpError::of(SftpErrorKind::UnsupportedRecursiveEntry, std::move(child)));
            }
        }
    }
    // A parent enters met before its subfolders, so the reverse order empties it first: met as
    // root, a, b, a/x is removed as a/x, b, a, root.
    for (auto folder = met.rbegin(); folder != met.rend(); ++folder) {
        auto removed = co_await client.rmdir(*folder);
        if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
    }
    co_return Checked{};
}

}  // namespace

Awaited<void> remove_remote_tree(const SftpRootSession& session, std::string path) {
    auto& client = session.client();
    // lstat reports a link itself, so a link to a folder goes to the plain remove and its target
    // is untouched.
    auto attributes = co_await client.lstat(path);
    if (!attributes) {
        if (attributes.error().is_status(protocol::StatusCode::NoSuchFile)) co_return Checked{};
        co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
    }
    if (type_of(*attributes) == FOLDER_TYPE) co_return co_await remove_folder_tree(client, std::move(path));
    auto removed = co_await client.remove(std::move(path));
    if (!removed) co_return std::unexpected(sftp_protocol_error(std::move(removed.error())));
    co_return Checked{};
}

asio::awaitable<SftpError> remove_remote_partial_tree(const SftpRootSession& session, std::string partial,
                                                      SftpError failure) {
    auto removed = co_await remove_remote_tree(session, std::move(partial));
    // A partial that was never created counts as removed, so the caller gets its own failure back.
    if (removed) co_return failure;
    co_return SftpError::cleanup_failed(failure.message(), removed.error().message());
}

Awaited<std::optional<std::string>> install_remote_partial_directory(const SftpRootSession& session,
                                                                     std::string partial, std::string destination,
                                                                     ConflictPolicy policy) {
    // The install is given remove_remote_tree as its removal step, since what it has to remove may
    // be a folder with contents.
    co_return co_await install_remote_partial_as(session, std::move(partial), std::move(destination), policy,
                                                 "directory-backup", remove_remote_tree);
}

}  // namespace vorlinth_sftp::detail
