#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui_toolkit {

// The format a picture's first bytes announce: "png", "jpeg", "bmp", "webp"
// or "gif"; empty when they announce none of them. Pictures from outside are
// decoded (`decode_image_bounded`) as what their bytes say, never as what
// their file name says.
std::string_view image_format_of(std::span<const std::uint8_t> bytes);

}  // namespace ui_toolkit
