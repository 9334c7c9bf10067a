/*
 * Looks at, creates, lists and removes local entries with plain POSIX calls, turning errno into an
 * error right after the call that failed. Entries are examined with lstat, so a link is seen as
 * itself. Removal of a tree starts in remove_local_entry, which opens the top folder and lets
 * empty_folder recurse through descriptors before the emptied folder is removed by name.
 */
#include "../local_tree_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace vorlinth_sftp::detail {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Every name of an open folder; `dir` is consumed.
Local<std::vector<std::string>> names_of(DirHandle dir) {
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure; errno tells them apart only if it
        // was cleared before the call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) return std::unexpected(io_error_now());
            return names;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
}

// Empties the open folder `folder`, one level at a time through
// descriptors, so a link swapped in meanwhile is removed, never entered.
Local<void> empty_folder(int folder) {
    // closedir closes the descriptor given to fdopendir, so the stream gets a duplicate and
    // `folder` stays usable for the unlinkat calls below.
    vorlinth_domain::UniqueFd copy(::dup(folder));
    if (!copy.valid()) return std::unexpected(io_error_now());
    DirHandle dir(::fdopendir(copy.get()));
    if (!dir) return std::unexpected(io_error_now());
    static_cast<void>(copy.release());  // the folder stream owns it now
    // All names are collected before the first removal, as POSIX does not specify what readdir
    // returns for entries changed while a folder is being read.
    auto names = names_of(std::move(dir));
    if (!names) return std::unexpected(names.error());
    for (const auto& name : *names) {
        // Files and links go at the first try, without asking for their type. Linux answers EISDIR
        // for a folder; an entry that vanished meanwhile counts as removed.
        if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) continue;
        if (errno != EISDIR) return std::unexpected(io_error_now());
        // If a link has taken the folder's place since the call above, this open fails and the
        // removal stops there.
        vorlinth_domain::UniqueFd child(
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.valid()) return std::unexpected(io_error_now());
        // One descriptor stays open per level during the recursion, so a very deep tree can reach
        // the process limit.
        if (auto emptied = empty_folder(child.get()); !emptied) return emptied;
        if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            return std::unexpected(io_error_now());
    }
    return {};
}

}  // namespace

std::optional<std::uint64_t> modified_nanoseconds(const struct stat& info) {
    if (info.st_mtim.tv_sec < 0) return std::nullopt;
    constexpr std::uint64_t per_second = 1000000000ULL;
    const auto seconds = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
    const auto nanos = static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    // Tests by division before multiplying, so the sum below cannot wrap. For example, 5 seconds
    // and 7 nanoseconds give 5000000007.
    if (seconds > (UINT64_MAX - nanos) / per_second) return std::nullopt;
    return seconds * per_second + nanos;
}

Local<std::optional<LocalEntry>> look_at_local(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::optional<LocalEntry>();
        return std::unexpected(io_error_now());
    }
    LocalEntry entry;
    entry.folder = S_ISDIR(info.st_mode);
    entry.link = S_ISLNK(info.st_mode);
    entry.regular = S_ISREG(info.st_mode);
    entry.owned = info.st_uid == ::geteuid();
    entry.size = static_cast<std::uint64_t>(info.st_size);
    entry.modified = modified_nanoseconds(info);
    return entry;
}

Local<void> make_private_folder(const std::filesystem::path& path) {
    // An existing entry fails with EEXIST, and the umask can only narrow the 0700.
    if (::mkdir(path.c_str(), 0700) != 0) return std::unexpected(io_error_now());
    return {};
}

Local<void> remove_local_entry(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return std::unexpected(io_error_now());
    }
    // A link to a folder takes this way too: the link is removed and its target stays.
    if (!S_ISDIR(info.st_mode)) return remove_if_present(path);
    vorlinth_domain::UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) return std::unexpected(io_error_now());
    if (auto emptied = empty_folder(folder.get()); !emptied) return emptied;
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(io_error_now());
    return {};
}

Local<std::vector<std::string>> local_folder_names(const std::filesystem::path& folder) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return std::unexpected(io_error_now());
    return names_of(std::move(dir));
}

}  // namespace vorlinth_sftp::detail
