/*
 * Reads a theme's "#RRGGBB" or "#RRGGBBAA" text and gives a colour whose red, green and blue are
 * already multiplied by alpha; text of another length, without the "#" or with a non-hex character
 * gives nullopt.
 */
#include <cmath>

#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
    // Rounds to the nearest step: 100 at alpha 128 is 50.196, so 50.
    return static_cast<std::uint8_t>(std::lround(channel * alpha / 255.0));
}

}  // namespace

std::optional<Rgba> parse_theme_color(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts opaque and stays so for the seven-character form, which fills only three bytes.
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = hex_digit(text[1 + i * 2]);
        const int low = hex_digit(text[2 + i * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    const std::uint8_t a = bytes[3];
    if (a == 0) return Rgba{};
    return Rgba{premultiply(bytes[0], a), premultiply(bytes[1], a), premultiply(bytes[2], a), a};
}

}  // namespace vorlinth_terminal
