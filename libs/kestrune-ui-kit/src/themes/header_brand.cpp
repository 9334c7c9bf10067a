/*
 * Checks a Brand record's two text styles, its optional icon color and its optional hex-encoded
 * PNG icon, and turns colors and icon data into usable values. validate_header_brand runs the
 * cheap checks first and the full icon decode last, stopping at the first failure. Each check made
 * here fails with the same InvalidData error, so a caller cannot tell which field was refused. No
 * state is kept between calls.
 */
#include "kestrune_ui_kit/themes/header_brand.hpp"

#include <algorithm>
#include <cmath>

#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

std::unexpected<Error> header_brand_refused() {
    return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::InvalidData,
                                                    std::string(invalid_header_brand)}});
}

constexpr std::size_t header_brand_text_chars = 32;
// Two digits make one byte, so 32768 digits are exactly the 16384 bytes of header_brand_png_max;
// the two limits have to change together.
constexpr std::size_t header_brand_hex_digits = 32768;
constexpr std::size_t header_brand_png_min = 8;
constexpr std::size_t header_brand_png_max = 16384;
constexpr std::uint8_t header_brand_png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

int header_brand_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// At most 32 scalar values, none a C0 or C1 control or DEL. The text came
// through the JSON reader, so it is valid UTF-8.
bool header_brand_text_ok(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = lead;
        std::size_t len = 1;
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
            // U+0080..U+009F are C2 80..C2 9F.
            if (lead == 0xC2 && i + 1 < text.size()) cp = 0x80 + (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        }
        // C2 85 gives 0x80 + 0x05 = 0x85 and is refused, while C2 A0 gives 0xA0 and passes. For
        // other multi-byte characters cp is just the lead byte, which is above 0x9F and passes.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
        i += len;
        if (++chars > header_brand_text_chars) return false;
    }
    return true;
}

std::expected<void, Error> header_brand_style_ok(const TextStyle& style) {
    // A NaN makes both range comparisons false, so only the isfinite test stops it.
    if (!std::isfinite(style.size) || style.size < 10.0f || style.size > 24.0f) return header_brand_refused();
    if (style.text && !header_brand_text_ok(*style.text)) return header_brand_refused();
    if (style.color && !parse_brand_color(*style.color)) return header_brand_refused();
    return {};
}

}  // namespace

std::expected<Color, Error> parse_brand_color(std::string_view text) {
    auto c = parse_hex_color(text);
    if (!c) return header_brand_refused();
    return *c;
}

std::expected<std::vector<std::uint8_t>, Error> decode_brand_icon_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return header_brand_refused();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = header_brand_hex_digit(hex[i]);
        const int lo = header_brand_hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return header_brand_refused();
        // "4f" becomes 4 * 16 + 15 = 79.
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

std::expected<ui_toolkit::Image, Error> decode_brand_icon_png(std::span<const std::uint8_t> bytes) {
    // The lower bound guarantees the eight bytes that std::equal reads from the span next.
    if (bytes.size() < header_brand_png_min || bytes.size() > header_brand_png_max) return header_brand_refused();
    if (!std::equal(std::begin(header_brand_png_signature), std::end(header_brand_png_signature), bytes.begin()))
        return header_brand_refused();
    auto image = ui_toolkit::decode_image_bounded(bytes, "png", {.max_width = 128, .max_height = 128, .max_bytes = 1u << 20});
    if (!image || image->width < 1 || image->height < 1) return header_brand_refused();
    return std::move(*image);
}

std::expected<void, Error> validate_header_brand(const Brand& brand) {
    if (auto ok = header_brand_style_ok(brand.first); !ok) return ok;
    if (auto ok = header_brand_style_ok(brand.second); !ok) return ok;
    if (brand.icon_color && !parse_brand_color(*brand.icon_color)) return header_brand_refused();
    if (!brand.icon_png_hex) return {};
    const std::string_view hex = *brand.icon_png_hex;
    // Size and digits are checked before decoding, so an oversized string never gets a buffer. An
    // empty string passes here and is refused later by the minimum PNG size.
    if (hex.size() > header_brand_hex_digits || hex.size() % 2 != 0) return header_brand_refused();
    for (char c : hex)
        if (header_brand_hex_digit(c) < 0) return header_brand_refused();
    auto bytes = decode_brand_icon_hex(hex);
    if (!bytes) return std::unexpected(bytes.error());
    if (auto image = decode_brand_icon_png(*bytes); !image) return std::unexpected(image.error());
    return {};
}

}  // namespace kestrune_ui_kit
