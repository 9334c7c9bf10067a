/*
 * Swaps in new known_hosts content while keeping what surrounds it: a symbolic link stays a link
 * because its target is resolved and replaced instead, and the permission bits carry over, or 0644
 * when no file is there.
 */
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

#include <sys/stat.h>

#include <system_error>

#include "atomic_file.hpp"

namespace vorlinth_ssh {

std::expected<void, IoError> rewrite_known_hosts(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        target = std::filesystem::weakly_canonical(path, ec);
        if (ec) return std::unexpected(IoError::from_code(ec));
    }
    struct stat info {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
    return detail::replace_file_atomically(target, bytes, mode);
}

}  // namespace vorlinth_ssh
