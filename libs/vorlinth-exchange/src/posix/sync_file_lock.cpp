#include "posix/sync_file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace vorlinth_exchange {

SyncResult<vorlinth_domain::UniqueFd> lock_sync_file(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(SyncError(vorlinth_domain::IoError::from_code(error)));
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return std::unexpected(SyncError(vorlinth_domain::IoError::last_os_error()));
    // The desktop pushes on its GUI thread: a lock that another window or
    // the console program keeps must end in an error, not in a frozen window.
    const auto deadline = std::chrono::steady_clock::now() + kSyncLockTimeout;
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return std::unexpected(SyncError(vorlinth_domain::IoError::last_os_error()));
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kSyncLockRetryPause);
    }
    return std::unexpected(SyncError(vorlinth_domain::IoError::custom(
        std::errc::resource_unavailable_try_again,
        "another program is syncing with this remote (" + path.string() + " is locked); try again")));
}

}  // namespace vorlinth_exchange
