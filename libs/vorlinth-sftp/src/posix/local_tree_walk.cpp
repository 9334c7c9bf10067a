/*
 * Lists a local folder tree breadth first, without following the links found in it. The public
 * coroutine hands the whole walk to the blocking pool; there a queue of folders drives it, and
 * each entry taken either adds a file to the listing or adds a folder to both listing and queue.
 * The first error, exceeded limit or cancellation ends the walk, and the partial listing is
 * dropped.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>

#include "../directory/local_tree_files.hpp"
#include "local_pool.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {

namespace {

namespace fs = std::filesystem;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// A folder waiting to be read: one path for system calls, one relative to the root for the
// listing, and its depth. The root has an empty relative path and level 0.
struct LocalFolder {
    fs::path path;
    fs::path relative;
    std::size_t level = 0;
};

// Takes the error number as an argument so that errno is read at the call, before building the
// display path can change it.
SftpError io_error(int error_number, const fs::path& path) {
    return SftpError::from_io(IoError::from_errno(error_number), detail::display_local_path(path));
}

// Every name of a folder but "." and "..", in byte order.
std::expected<std::vector<std::string>, SftpError> read_names(const fs::path& folder) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return std::unexpected(io_error(errno, folder));
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure, and sets errno only on failure, so
        // an old value must be cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) return std::unexpected(io_error(errno, folder));
            break;
        }
        // Copied at once, because the next readdir may overwrite the entry.
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    // readdir promises no order; sorting makes the walk repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Handles one name. An error returned here ends the whole walk, so an unsupported entry is never
// silently left out.
std::expected<void, SftpError> take_entry(const LocalFolder& folder, const std::string& name, const TreeLimits& limits,
                                          TreeListing& listing, std::deque<LocalFolder>& queue) {
    fs::path full = folder.path / name;
    if (!vorlinth_domain::is_valid_utf8(name))
        return std::unexpected(SftpError::invalid_path(detail::display_local_path(full), PathRule::NotUtf8));
    if (auto valid = validate_entry_name(name); !valid) return valid;
    fs::path relative = folder.relative / name;
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder is refused below instead of entered, and
    // links cannot lead the walk in circles.
    if (::lstat(full.c_str(), &info) != 0) return std::unexpected(io_error(errno, full));
    if (S_ISDIR(info.st_mode)) {
        // Listed before it is queued, so a folder comes ahead of its contents; the move on the
        // next line also leaves the path unusable here.
        if (auto pushed = push_tree_entry(listing, relative, limits.entries); !pushed) return pushed;
        queue.push_back({std::move(full), std::move(relative), folder.level + 1});
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        // Links, even to regular files, and devices, sockets and pipes.
        return std::unexpected(
            SftpError::of(SftpErrorKind::UnsupportedRecursiveEntry, detail::display_local_path(full)));
    }
    return count_tree_entry(listing, std::move(relative), static_cast<std::uint64_t>(info.st_size),
                            detail::modified_nanoseconds(info), limits.entries);
}

// The root itself is not listed, only what lies below it.
std::expected<TreeListing, SftpError> walk_blocking(const fs::path& root, const CancelFlag& cancel,
                                                    const TreeLimits& limits) {
    struct stat info {};
    if (::lstat(root.c_str(), &info) != 0) return std::unexpected(io_error(errno, root));
    if (!S_ISDIR(info.st_mode))
        return std::unexpected(SftpError::of(SftpErrorKind::SourceNotDirectory, detail::display_local_path(root)));
    TreeListing listing;
    std::deque<LocalFolder> queue;
    queue.push_back({root, {}, 0});
    while (!queue.empty()) {
        // Moved out first, since pop_front destroys the element and the loop still needs it.
        LocalFolder folder = std::move(queue.front());
        queue.pop_front();
        if (auto go = check_cancelled(cancel); !go) return std::unexpected(go.error());
        // With a depth limit of 2, levels 0, 1 and 2 are read, and reaching a folder at level 3
        // fails the walk even if it is empty.
        if (folder.level > limits.depth) return std::unexpected(SftpError::of(SftpErrorKind::DirectoryDepthLimit));
        // Reads all names and closes the folder before any entry is taken, so one directory stream
        // is open at a time, however deep the tree.
        auto names = read_names(folder.path);
        if (!names) return std::unexpected(std::move(names.error()));
        for (const auto& name : *names) {
            // Checked for each name too, so that a cancellation need not wait for the end of a
            // large folder.
            if (auto go = check_cancelled(cancel); !go) return std::unexpected(go.error());
            if (auto taken = take_entry(folder, name, limits, listing, queue); !taken) {
                return std::unexpected(std::move(taken.error()));
            }
        }
    }
    return listing;
}

}  // namespace

// The parameters are taken by value, so they live in the coroutine while the pool works, whatever
// the caller does with its own.
asio::awaitable<std::expected<TreeListing, SftpError>> walk_local_tree(fs::path root, CancelFlag cancel,
                                                                       TreeLimits limits) {
    // A named job: g++ 12 destroys some temporaries of a co_await expression twice.
    auto job = [root, cancel, limits] { return walk_blocking(root, cancel, limits); };
    co_return co_await detail::run_local_blocking(std::move(job));
}

}  // namespace vorlinth_sftp
