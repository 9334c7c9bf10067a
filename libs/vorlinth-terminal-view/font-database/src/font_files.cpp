#include "vorlinth_terminal_view/font_files.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "file_bytes.hpp"
#include "freetype.hpp"

namespace vorlinth_terminal_view {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view tag) {
    return bytes.size() >= tag.size() && std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
}

// The words a collection's family names end in for each region: Noto CJK
// says "KR", "JP", "SC", "TC"; Source Han Sans says "K" and leaves its
// Japanese face untagged (it comes first there).
std::span<const std::string_view> region_tags(CjkRegion region) {
    static constexpr std::array<std::string_view, 2> korean{"KR", "K"};
    static constexpr std::array<std::string_view, 2> japanese{"JP", "J"};
    static constexpr std::array<std::string_view, 1> simplified{"SC"};
    static constexpr std::array<std::string_view, 1> traditional{"TC"};
    switch (region) {
        case CjkRegion::Korean:
            return korean;
        case CjkRegion::Japanese:
            return japanese;
        case CjkRegion::SimplifiedChinese:
            return simplified;
        case CjkRegion::TraditionalChinese:
            return traditional;
    }
    return {};
}

bool names_region(std::string_view family, std::span<const std::string_view> tags) {
    std::size_t start = 0;
    while (start < family.size()) {
        std::size_t end = family.find(' ', start);
        if (end == std::string_view::npos) end = family.size();
        const std::string_view word = family.substr(start, end - start);
        if (std::find(tags.begin(), tags.end(), word) != tags.end()) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool has_font_signature(std::span<const std::uint8_t> bytes) {
    return starts_with(bytes, "true") || starts_with(bytes, "ttcf") || starts_with(bytes, "OTTO") ||
           starts_with(bytes, std::string_view("\0\1\0\0", 4));
}

std::optional<std::vector<std::uint8_t>> read_font_file(const std::filesystem::path& path, std::uintmax_t max_size) {
    auto bytes = read_file_bytes(path, max_size);
    if (!bytes || !has_font_signature(*bytes)) return std::nullopt;
    return bytes;
}

std::uint32_t face_for_region(std::span<const std::uint8_t> file, CjkRegion region) {
    if (!starts_with(file, "ttcf")) return 0;
    const freetype::Library library = freetype::open_library();
    const freetype::Face counted = freetype::open_face(library.get(), file, -1);
    if (!counted) return 0;
    const auto tags = region_tags(region);
    for (long index = 0; index < counted->num_faces; ++index) {
        const freetype::Face face = freetype::open_face(library.get(), file, index);
        if (face && face->family_name && names_region(face->family_name, tags)) {
            return static_cast<std::uint32_t>(index);
        }
    }
    return 0;
}

bool face_has_character(std::span<const std::uint8_t> file, std::uint32_t face_index, char32_t character) {
    const freetype::Library library = freetype::open_library();
    const freetype::Face face = freetype::open_face(library.get(), file, static_cast<long>(face_index));
    return face && FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(character)) != 0;
}

}  // namespace vorlinth_terminal_view
