/*
 * Reads small files through a shared helper and replaces them through a write loop; each failure
 * comes back as none or false.
 */
#include "small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update::small_file {

std::optional<std::string> read(const std::filesystem::path& path, std::size_t limit, Links links) {
    auto bytes = vorlinth_domain::read_regular_file(path, limit, links);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

bool write_replacing(const std::filesystem::path& path, std::string_view bytes) {
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            // A signal stopped the call before it wrote a byte, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A write may be short: 10 of 25 bytes leaves 15 for the next turn.
        written += static_cast<std::size_t>(put);
    }
    // Some file systems report a failed write only at close.
    return fd.close() == 0;
}

}  // namespace kestrune_update::small_file
