/*
 * Names an image's format from its leading bytes alone, without decoding anything, and gives an
 * empty view when no signature matches.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui_toolkit/image_format.hpp"

namespace ui_toolkit {

namespace {

bool image_format_starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view magic) {
    // Input too short for the signature is no match, and `std::equal` never reads past the end.
    if (bytes.size() < at + magic.size()) return false;
    // The cast matters where char is signed: 0x89 would otherwise compare as a negative number and
    // never match.
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

std::string_view image_format_of(std::span<const std::uint8_t> bytes) {
    if (image_format_starts_with(bytes, 0, "\x89PNG\r\n\x1a\n")) return "png";
    // Every JPEG starts with a start-of-image marker followed by another marker.
    if (image_format_starts_with(bytes, 0, "\xff\xd8\xff") && bytes.size() >= 4) return "jpeg";
    if (image_format_starts_with(bytes, 0, "BM") && bytes.size() >= 14) return "bmp";
    // Bytes 4 to 7 hold a length that differs per file, so they are skipped.
    if (image_format_starts_with(bytes, 0, "RIFF") && image_format_starts_with(bytes, 8, "WEBP")) return "webp";
    if (image_format_starts_with(bytes, 0, "GIF87a") || image_format_starts_with(bytes, 0, "GIF89a")) return "gif";
    return {};
}

}  // namespace ui_toolkit
