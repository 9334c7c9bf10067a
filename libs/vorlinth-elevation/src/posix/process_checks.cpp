/*
 * Tells who a process is from what the kernel reports: its effective user, its executable file,
 * and the process at the far end of a Unix socket.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "vorlinth_elevation/helper_launch.hpp"

namespace vorlinth_elevation {

bool is_process_elevated() {
    return ::geteuid() == 0;
}

bool process_image_matches_self(std::optional<pid_t> pid) {
    if (!pid || *pid <= 0) return false;
    // The same file, whatever path reached it: compared by device and inode.
    struct stat own {};
    struct stat other {};
    if (::stat("/proc/self/exe", &own) != 0) return false;
    const std::string path = "/proc/" + std::to_string(*pid) + "/exe";
    // Fails when the process has ended or may not be inspected, and then counts as no match.
    if (::stat(path.c_str(), &other) != 0) return false;
    return own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}

std::optional<SocketPeer> socket_peer(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel recorded these values when the connection was made; the peer does not send them
    // itself.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return SocketPeer{credentials.pid, credentials.uid};
}

}  // namespace vorlinth_elevation
