#include "system_ops.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_paths {

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Some file systems cannot refuse a replacement; the caller checked just
    // before that the destination is free.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::rename(from.c_str(), to.c_str()) == 0) return {};
    }
    return {errno, std::generic_category()};
}

bool remove_empty_dir(const std::filesystem::path& path) {
    return ::rmdir(path.c_str()) == 0;
}

void append_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    const vorlinth_domain::UniqueFd fd(
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return;
    for (const auto& line : lines) {
        // One write per line keeps each line whole; a short or failed write is
        // left as it is and the next line is tried.
        [[maybe_unused]] const ssize_t written = ::write(fd.get(), line.data(), line.size());
    }
}

}  // namespace kestrune_paths
