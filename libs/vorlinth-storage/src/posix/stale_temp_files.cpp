#include "stale_temp_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "posix/fs_ops.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/vault_lock.hpp"

namespace vorlinth_storage::detail {
namespace {

// Every save holds a lock on its temporary file from the moment it made it
// until the name is gone, which tells a live one from an abandoned one
// exactly: a killed save's lock went with it. The age covers what takes no
// such lock: a second name a save gives a file for a moment (a hard link
// on its way to being a backup), which has more than one link; no save
// lasts this long.
constexpr std::time_t kStaleAfterSeconds = 5 * 60;

// The data file and its backup, as they are under the data file's lock.
struct KnownFiles {
    std::optional<struct stat> data;
    std::optional<struct stat> backup;
};

std::optional<struct stat> file_status(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool same_file(const std::optional<struct stat>& known, const struct stat& st) {
    return known && known->st_dev == st.st_dev && known->st_ino == st.st_ino;
}

// Whether a regular file of our naming that no save holds is one a killed
// save left: a save's own (its only name), one old enough whatever it is,
// or a second name of the data file or its backup (under the data file's
// lock, no save of it runs: a save killed between the link and the rename
// left it).
bool abandoned(const struct stat& st, std::time_t cutoff, const KnownFiles& known) {
    if (!S_ISREG(st.st_mode)) return false;
    return st.st_nlink == 1 || st.st_mtim.tv_sec < cutoff || same_file(known.data, st) || same_file(known.backup, st);
}

std::vector<std::filesystem::path> temp_files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_temp_file_name(entry->d_name)) continue;
        std::filesystem::path path = folder / entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(std::move(path));
    }
    return found;
}

// Removes the file only while holding its lock, and only if the name still
// stands for the file that was checked.
void remove_if_abandoned(const std::filesystem::path& path, std::time_t cutoff, const KnownFiles& known) {
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !abandoned(opened, cutoff, known)) return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // a save is writing it
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) return;
    ::unlink(path.c_str());
}

}  // namespace

void remove_stale_temp_files(const std::filesystem::path& data_file) {
    const std::time_t cutoff = std::time(nullptr) - kStaleAfterSeconds;
    const std::filesystem::path folder = containing_folder(data_file);
    // Looked at first without the lock, so that the usual load, with nothing
    // to remove, neither takes the lock nor creates its file.
    const auto candidates = temp_files_in(folder);
    if (candidates.empty()) return;
    auto guard = lock_vault_file(data_file, std::chrono::milliseconds(0));
    if (!guard) return;
    const KnownFiles known{.data = file_status(data_file), .backup = file_status(backup_path(data_file))};
    for (const auto& path : candidates)
        remove_if_abandoned(path, cutoff, known);
}

}  // namespace vorlinth_storage::detail
