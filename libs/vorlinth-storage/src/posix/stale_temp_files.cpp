#include "stale_temp_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "posix/fs_ops.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/vault_lock.hpp"

namespace vorlinth_storage::detail {
namespace {

// Every current save holds a lock on its temporary file, which tells a live
// one from an abandoned one exactly. The age covers writers that take no such
// lock (an older build still running): no save of a data or settings file
// lasts this long.
constexpr std::time_t kStaleAfterSeconds = 5 * 60;

bool changed_before(const struct stat& st, std::time_t cutoff) {
    return S_ISREG(st.st_mode) && st.st_mtim.tv_sec < cutoff;
}

std::vector<std::filesystem::path> old_temp_files(const std::filesystem::path& folder, std::time_t cutoff) {
    std::vector<std::filesystem::path> found;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_temp_file_name(entry->d_name)) continue;
        std::filesystem::path path = folder / entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && changed_before(st, cutoff)) found.push_back(std::move(path));
    }
    return found;
}

// Removes the file only while holding its lock, and only if the name still
// stands for the file that was checked.
void remove_if_abandoned(const std::filesystem::path& path, std::time_t cutoff) {
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !changed_before(opened, cutoff)) return;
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
    const auto candidates = old_temp_files(folder, cutoff);
    if (candidates.empty()) return;
    auto guard = lock_vault_file(data_file, std::chrono::milliseconds(0));
    if (!guard) return;
    for (const auto& path : candidates)
        remove_if_abandoned(path, cutoff);
}

}  // namespace vorlinth_storage::detail
