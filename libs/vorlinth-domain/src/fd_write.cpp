/*
 * Writes a whole buffer to a descriptor, or returns the first real error.
 */
#include "vorlinth_domain/fd_write.hpp"

#include <unistd.h>

#include <cerrno>

namespace vorlinth_domain {

std::expected<void, IoError> write_all_to_fd(int fd, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return std::unexpected(IoError::last_os_error());
        }
        // If write() takes 3 of 10 bytes, the next round offers the other 7.
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return {};
}

}  // namespace vorlinth_domain
