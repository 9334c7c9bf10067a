#include "kestrune_update/updates_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

namespace {

using vorlinth_domain::UniqueFd;

// The names in an open folder (without "." and ".."), read whole before
// anything in it changes; none when it cannot be listed.
std::vector<std::string> entry_names_at(int folder) {
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(folder));
    if (listing == nullptr) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// Each folder is opened relative to its parent's descriptor without
// following a link, so a link swapped in for a folder while this runs is
// removed as a link and nothing outside the updates folder is touched.
void remove_tree_at(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0 || errno != EISDIR) return;
    // Deep trees are not ours to make; past this the rest stays.
    if (depth > 64) return;
    UniqueFd dir(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) return;
    for (const std::string& child : entry_names_at(dir.get()))
        remove_tree_at(dir.get(), child.c_str(), depth + 1);
    (void)::unlinkat(parent, name, AT_REMOVEDIR);
}

bool is_kept_entry(int folder, const std::string& name, bool window_showing) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return true;  // gone: nothing to do
    // Nothing here is ever made as a link: one found was planted, and
    // whoever writes the kept files next would write through it.
    if (S_ISLNK(info.st_mode)) return false;
    if (name == kInstallLockName || name == kProgressLockName) return true;
    if (name.starts_with(kRestartPrefix)) return true;
    if (name.starts_with(kProgressPrefix) && window_showing) return true;
    if (name == kUpdateResultName) return true;
    if (name == kUpdateLogName || name.ends_with(kViewerLogSuffix))
        return static_cast<std::uintmax_t>(info.st_size) <= kKeptLogBytes;
    return false;
}

// Whether the status window still shows: its lease is held by another open
// file (an exclusive flock tried without waiting), or exists but cannot be
// opened. A lock taken here is let go at once by closing.
bool progress_window_showing_at(int folder) {
    UniqueFd file(
        ::openat(folder, std::string(kProgressLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file) return errno != ENOENT;
    return ::flock(file.get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

void tidy_updates_folder(const std::filesystem::path& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) return;
    struct stat info {};
    if (::fstat(dir.get(), &info) != 0 || info.st_uid != ::geteuid()) return;
    const bool window_showing = progress_window_showing_at(dir.get());
    for (const std::string& name : entry_names_at(dir.get()))
        if (!is_kept_entry(dir.get(), name, window_showing)) remove_tree_at(dir.get(), name.c_str(), 0);
}

}  // namespace kestrune_update
