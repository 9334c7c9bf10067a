/*
 * Turns the eight hex colors of a theme pack's light or dark set into a full WidgetTheme. The
 * missing shades are mixed from the surface toward the text, muted text or accent color, and the
 * color drawn on the accent is white or black, whichever contrasts more. These are pure functions
 * without shared state.
 */
#include "kestrune_ui_kit/themes/library_palette.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune_ui_kit {
namespace {

// Undoes the sRGB gamma curve. Channels 0 to 10 take the linear branch, since 10 / 255 is about
// 0.0392.
double library_palette_linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double library_palette_luminance(Color c) {
    return 0.2126 * library_palette_linear(c.r) + 0.7152 * library_palette_linear(c.g) +
           0.0722 * library_palette_linear(c.b);
}

}  // namespace

Color mix_color(Color a, Color b, float t) {
    // With t = 0.08, x = 255 and y = 0 the result is 255 * 0.92 = 234.6, rounded to 235.
    const auto channel = [t](std::uint8_t x, std::uint8_t y) {
        const float v = static_cast<float>(y) * t + static_cast<float>(x) * (1.0F - t);
        return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0F, 255.0F));
    };
    return Color::rgb(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

double contrast_ratio(Color a, Color b) {
    const double la = library_palette_luminance(a);
    const double lb = library_palette_luminance(b);
    // Taking max and min makes the argument order irrelevant. Black against white gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool on_accent_is_white(double against_white, double against_black) {
    // A comparison with a value that is not a number is false.
    return against_white >= against_black;
}

Color on_accent_for(Color accent) {
    const Color white = Color::rgb(255, 255, 255);
    const Color black = Color::rgb(0, 0, 0);
    return on_accent_is_white(contrast_ratio(accent, white), contrast_ratio(accent, black)) ? white : black;
}

std::expected<WidgetTheme, Error> library_palette(const ThemePack& pack, bool dark) {
    const Colors& colors = dark ? pack.dark : pack.light;
    Color parsed[8];
    // The order here must match the names in the structured binding below; a swap would still
    // compile and mix up the colors.
    const std::string* texts[8] = {&colors.bg_surface, &colors.bg_inset, &colors.text,    &colors.text_muted,
                                   &colors.accent,     &colors.border,   &colors.success, &colors.danger};
    for (std::size_t i = 0; i < 8; ++i) {
        auto c = parse_hex_color(*texts[i]);
        if (!c) return std::unexpected(c.error());
        parsed[i] = *c;
    }
    const auto [surface, inset, text, text_muted, accent, border, success, danger] = parsed;
    WidgetTheme t;
    t.surface = surface;
    t.inset = inset;
    t.hover = mix_color(surface, text, 0.08F);
    t.pressed = mix_color(surface, text, 0.45F);  // the hovered border
    t.border = border;
    t.border_strong = mix_color(surface, text, 0.30F);
    t.text = text;
    t.text_muted = text_muted;
    t.text_subtle = mix_color(surface, text_muted, 0.75F);
    t.accent = accent;
    t.accent_strong = accent;
    t.accent_soft = mix_color(surface, accent, 0.20F);
    t.on_accent = on_accent_for(accent);
    t.danger = danger;
    t.success = success;
    // The eight parsed colors include no warning color, so it is fixed per mode.
    t.warning = dark ? Color::rgb(0xF2, 0xB4, 0x5A) : Color::rgb(0x9A, 0x5A, 0x14);
    t.dark = dark;
    return t;
}

}  // namespace kestrune_ui_kit
