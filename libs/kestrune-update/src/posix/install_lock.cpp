#include "install_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "kestrune_update/updates_folder.hpp"

namespace kestrune_update::install_lock {

ProbeResult try_take(const std::filesystem::path& folder, bool create) {
    const std::filesystem::path path = folder / kInstallLockName;
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), flags, 0600));
    if (!fd) {
        // Opened for reading where writing is refused: a lock needs no more.
        // Without waiting, should a named pipe stand there.
        fd = vorlinth_domain::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!fd) return {Probe::CannotOpen, {}};
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return {Probe::HeldElsewhere, {}};
    }
    return {Probe::Taken, std::move(fd)};
}

}  // namespace kestrune_update::install_lock
