#include "posix/sync_file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace vorlinth_exchange {

SyncResult<vorlinth_domain::UniqueFd> lock_sync_file(const std::filesystem::path& path) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(SyncError(vorlinth_domain::IoError::from_code(error)));
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return std::unexpected(SyncError(vorlinth_domain::IoError::last_os_error()));
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::unexpected(SyncError(vorlinth_domain::IoError::last_os_error()));
    }
    return fd;
}

}  // namespace vorlinth_exchange
