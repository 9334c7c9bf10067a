#include "vorlinth_desktop/scenes/glyph_rain.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

// The characters of UTF-8 text, each as its bytes (a stray byte counts as
// one character).
std::vector<std::string_view> rain_glyph_chars(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + n > text.size()) n = 1;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string_view rain_pick(const std::vector<std::string_view>& chars, std::uint64_t seed) {
    if (chars.empty()) return "0";
    return chars[splitmix64(seed) % chars.size()];
}

}  // namespace

RainColumn rain_column(std::uint64_t c) {
    const std::uint64_t s = 977 * c;
    return {
        .length = splitmix64(s + 11) % 18 + 8,
        .speed = splitmix64(s + 12) % 120 + 60,
        .phase = splitmix64(s + 13) % 1000,
        .brightness = static_cast<float>(splitmix64(s + 14) % 55) / 100.0F + 0.45F,
    };
}

std::uint64_t rain_column_count(float width) {
    return scene_whole<std::uint64_t>(std::ceil(static_cast<double>(width) / kRainColumnPitch));
}

std::vector<std::string_view> glyph_text_chars(std::string_view text) {
    return rain_glyph_chars(text);
}

std::string pick_glyph(std::string_view glyphs, std::uint64_t seed) {
    return std::string(rain_pick(rain_glyph_chars(glyphs), seed));
}

void paint_glyph_rain(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme) {
    canvas.painter.rect(rect, 0, theme.colors[0]);
    paint_glyph_rain_columns(canvas, rect, t, theme);
}

void paint_glyph_rain_columns(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                              const kestrune_ui_kit::SceneTheme& theme) {
    if (!std::isfinite(t)) t = 0;
    // Columns past the clip would paint nothing that shows.
    const float right = std::min(rect.max.x, canvas.painter.clip().max.x);
    const std::uint64_t columns = std::min(rain_column_count(rect.width()), rain_column_count(right - rect.min.x));
    const ui_toolkit::Color base = lerp_color(theme.colors[1], theme.colors[0], 0.25F);
    const std::uint64_t s8 = scene_whole<std::uint64_t>(std::floor(8 * t));
    const auto chars = rain_glyph_chars(theme.glyphs);
    const double h = rect.height();
    std::string trail;
    for (std::uint64_t c = 0; c < columns; ++c) {
        const RainColumn column = rain_column(c);
        trail.clear();
        for (std::uint64_t i = 0; i < column.length; ++i) {
            trail += rain_pick(chars, i + 31 * 977 * c + 341);
            trail += '\n';
        }
        const auto block =
            canvas.layout(trail, SceneFont::Monospace, kRainFontSize, scale_color(base, column.brightness));
        const double length = static_cast<double>(column.length);
        const double cycle = h + kRainLinePitch * length + kRainLinePitch;
        const double y = std::fmod(static_cast<double>(column.phase) * cycle / 1000.0 +
                                       static_cast<double>(column.speed) * t,
                                   cycle);
        const float x = rect.min.x + kRainColumnPitch * static_cast<float>(c);
        canvas.painter.text({x, static_cast<float>(rect.min.y + y - kRainLinePitch * length - kRainLinePitch)}, block);
        canvas.text_at({x, static_cast<float>(rect.min.y + y - kRainLinePitch)}, SceneAnchor::LeftTop,
                       std::string(rain_pick(chars, s8 + 7 * (977 * c + 11))), SceneFont::Monospace, kRainFontSize,
                       theme.colors[3]);
    }
}

}  // namespace vorlinth_desktop
