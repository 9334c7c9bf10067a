#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorlinth_terminal_view {

// A whole file of at most `max_size` bytes; none when it cannot be read or
// is larger.
std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::uintmax_t max_size);

}  // namespace vorlinth_terminal_view
