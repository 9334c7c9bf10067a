#include "file_bytes.hpp"

#include <fstream>
#include <system_error>

namespace vorlinth_terminal_view {

std::optional<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::uintmax_t max_size) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > max_size) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

}  // namespace vorlinth_terminal_view
