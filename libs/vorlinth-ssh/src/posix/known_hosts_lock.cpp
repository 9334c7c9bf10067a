/*
 * Serialises changes to known_hosts through an exclusive lock on a separate file beside it. The
 * lock cannot sit on known_hosts itself: a rewrite renames a new file into its place, and a lock
 * on the old one would no longer keep others out.
 */
#include "vorlinth_ssh/known_hosts_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vorlinth_ssh {

std::filesystem::path known_hosts_lock_path(const std::filesystem::path& known_hosts) {
    auto lock = known_hosts;
    lock += ".lock";
    return lock;
}

std::expected<vorlinth_domain::UniqueFd, KnownHostsError> lock_known_hosts_file(
    const std::filesystem::path& known_hosts) {
    using Access = KnownHostsError::Access;
    const auto path = known_hosts_lock_path(known_hosts);
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return std::unexpected(KnownHostsError::file_access(Access::Create, path.parent_path(), ec.message()));
    }
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it the
    // lock.
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return std::unexpected(KnownHostsError::file_access(Access::Open, path, std::strerror(errno)));
    // Blocks until the lock is free; a signal only restarts the wait.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return std::unexpected(KnownHostsError::file_access(Access::Open, path, std::strerror(errno)));
    }
    return fd;
}

}  // namespace vorlinth_ssh
