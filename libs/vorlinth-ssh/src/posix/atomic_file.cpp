/*
 * Replaces a file so that readers see either the old content or the new, never a part. The bytes
 * go to a temporary file in the target's own folder, since rename cannot cross file systems, and
 * are flushed before the rename puts them in place. A failure up to and including the rename
 * removes the temporary file and leaves the target as it was.
 */
#include "atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vorlinth_ssh::detail {
namespace {

// write may take only part of the bytes or be interrupted by a signal, so the loop drops what was
// written and goes on.
std::expected<void, IoError> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

std::expected<void, IoError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                     std::optional<mode_t> mode) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(name.data());
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    auto fail = [&](IoError error) -> std::expected<void, IoError> {
        ::close(fd);
        ::unlink(name.c_str());
        return std::unexpected(std::move(error));
    };
    // fchmod is not subject to the umask, so the file gets exactly `mode`.
    if (mode && ::fchmod(fd, *mode) != 0) return fail(IoError::from_errno(errno));
    if (auto written = write_all(fd, bytes); !written) return fail(written.error());
    if (::fsync(fd) != 0) return fail(IoError::from_errno(errno));
    if (::close(fd) != 0) {
        // Saved first, because unlink may overwrite errno.
        int code = errno;
        ::unlink(name.c_str());
        return std::unexpected(IoError::from_errno(code));
    }
    if (::rename(name.c_str(), target.c_str()) != 0) {
        int code = errno;
        ::unlink(name.c_str());
        return std::unexpected(IoError::from_errno(code));
    }
    // The rename itself is durable only once the folder is flushed.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace vorlinth_ssh::detail
