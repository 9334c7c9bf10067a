#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Columns of the theme's glyphs falling down a rect, each with its own
// length, speed, brightness and phase and a flickering bright head.
namespace vorlinth_desktop {

inline constexpr float kRainColumnPitch = 20;
inline constexpr float kRainLinePitch = 18;
inline constexpr float kRainFontSize = 15;

// The fixed figures of column c.
struct RainColumn {
    std::uint64_t length;  // glyphs in the trail, 8 .. 25
    std::uint64_t speed;   // points per second, 60 .. 179
    std::uint64_t phase;   // 0 .. 999
    float brightness;      // 0.45 .. 0.99
};
RainColumn rain_column(std::uint64_t c);
// How many columns cover a width (one for any positive width).
std::uint64_t rain_column_count(float width);

// The characters of UTF-8 text, each as its bytes (a stray byte counts as
// one character).
std::vector<std::string_view> glyph_text_chars(std::string_view text);

// The glyph text's character at hash(seed) mod its length; "0" for an empty
// text. Returned as UTF-8.
std::string pick_glyph(std::string_view glyphs, std::uint64_t seed);

// Fills the rect with the background, then paints every column at scene
// time t (the caller's clock times the theme's speed).
void paint_glyph_rain(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme);
// The columns alone, over a ground the caller has already filled with the
// theme's background: at 2x a second full-screen fill of the same colour
// costs as much as all the glyphs.
void paint_glyph_rain_columns(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                              const kestrune_ui_kit::SceneTheme& theme);

}  // namespace vorlinth_desktop
