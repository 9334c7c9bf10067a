/*
 * Resolves a symbolic link with `canonical`, so chained links collapse too; a failed check or
 * resolution returns the path unchanged.
 */
#include "data_file_target.hpp"

#include <system_error>

namespace vorlinth_storage::detail {

std::filesystem::path data_file_target(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec) return path;
    return target;
}

}  // namespace vorlinth_storage::detail
