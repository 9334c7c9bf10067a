#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh::detail {

// Writes `bytes` to a uniquely named temporary file in the target's folder
// (the current folder when the path has none), flushes it to disk and renames
// it over `target`. The temporary file is removed on failure. `mode` sets the
// new file's permissions (the old file's, when it is being replaced).
std::expected<void, IoError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                     std::optional<mode_t> mode = std::nullopt);

}  // namespace vorlinth_ssh::detail
