#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh::detail {

// Replaces `target` with `bytes` through storage's atomic writer (a private
// temporary file in the same folder, flushed and renamed over it; removed on
// failure). `mode` sets the new file's permissions (the old file's, when it
// is being replaced); private (0600) without it.
std::expected<void, IoError> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                     std::optional<mode_t> mode = std::nullopt);

}  // namespace vorlinth_ssh::detail
