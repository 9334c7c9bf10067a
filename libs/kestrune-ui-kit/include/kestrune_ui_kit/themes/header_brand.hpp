#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "ui_toolkit/context.hpp"

// The checks of a theme's header brand. Every fault is the one error
// "Invalid header brand" (category invalid data): the brand arrives from the
// account's library, and its picture is decoded only after the cheap tests
// and under a size and memory bound.
namespace kestrune_ui_kit {

inline constexpr std::string_view invalid_header_brand = "Invalid header brand";

// Text sizes, texts, colours, then the icon: the first fault ends it.
std::expected<void, Error> validate_header_brand(const Brand& brand);
// "#" and six hexadecimal digits; opaque.
std::expected<Color, Error> parse_brand_color(std::string_view text);
// One byte per pair of hexadecimal digits, the first digit high.
std::expected<std::vector<std::uint8_t>, Error> decode_brand_icon_hex(std::string_view hex);
// A PNG of 8 to 16,384 bytes, at most 128 by 128 pixels, decoded within
// 1 MiB into 8-bit RGBA (alpha not premultiplied).
std::expected<ui_toolkit::Image, Error> decode_brand_icon_png(std::span<const std::uint8_t> bytes);

}  // namespace kestrune_ui_kit
