#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// The frame every math and space scene shares: the backdrop and the
// dispatch by kind, the caption block, glowing dots and bead trails, the
// colour ramp, colour arithmetic and the hash all their randomness comes
// from, so a scene is a pure function of its rect and time.
namespace vorlinth_desktop {


inline constexpr ui_toolkit::Color kCaptionWhite{238, 242, 255, 255};
inline constexpr ui_toolkit::Color kSceneGold{255, 210, 63, 255};
inline constexpr ui_toolkit::Color kStatusGrey{90, 100, 120, 255};
inline constexpr ui_toolkit::Color kCounterBlueGrey{126, 140, 168, 255};
inline constexpr ui_toolkit::Color kSunYellow{255, 200, 74, 255};
inline constexpr ui_toolkit::Color kGuideLine{63, 70, 84, 179};
inline constexpr ui_toolkit::Color kRingCyan{127, 233, 255, 255};
inline constexpr ui_toolkit::Color kHighlight{191, 191, 191, 191};

// Pink, orange, gold, green, cyan, blue, lavender.
inline constexpr std::array<ui_toolkit::Color, 7> RAINBOW{{
    {255, 111, 181, 255},
    {255, 159, 67, 255},
    {255, 210, 63, 255},
    {95, 227, 161, 255},
    {79, 224, 232, 255},
    {90, 168, 255, 255},
    {185, 140, 255, 255},
}};

inline constexpr std::uint64_t splitmix64(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The hash's top 24 bits as a fraction in [0, 1).
inline constexpr float unit_hash(std::uint64_t x) {
    return static_cast<float>(splitmix64(x) >> 40) * (1.0F / 16777216.0F);
}

// A whole number from a float: truncated toward zero; NaN and negative
// values give 0, values beyond the type its largest value.
template <class T>
    requires std::is_unsigned_v<T>
constexpr T scene_whole(double value) {
    if (!(value > 0)) return 0;
    constexpr auto top = static_cast<double>(std::numeric_limits<T>::max());
    if (value >= top) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Each byte times k (+ 0.5, clamped, truncated).
inline constexpr ui_toolkit::Color scale_color(ui_toolkit::Color c, float k) {
    return c.faded(k);
}
// Each byte (1 - s)·a + s·b (+ 0.5, clamped, truncated).
ui_toolkit::Color lerp_color(ui_toolkit::Color a, ui_toolkit::Color b, float s);
// The ramp at a fraction (never negative); 1 wraps to pink.
ui_toolkit::Color rainbow(float f);

// Paints the question and the optional status line at the top of the rect;
// returns the rect below them the scene draws in.
struct SceneSubtitle {
    std::string_view text;
    ui_toolkit::Color color = kSceneGold;
};
ui_toolkit::Rect draw_scene_caption(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view title,
                                    std::optional<SceneSubtitle> subtitle = std::nullopt);
// The caption's font size for a rect width.
float scene_caption_size(float width);
// Four circles: halo, glow, core, highlight.
void draw_glow_dot(SceneCanvas& canvas, ui_toolkit::Vec2 center, float r, ui_toolkit::Color color);
// The fading beads behind a head at points[0] (which the caller paints).
void draw_bead_trail(SceneCanvas& canvas, std::span<const ui_toolkit::Vec2> points, float r, ui_toolkit::Color color);

// One math or space scene (kinds 15 to 42) over the backdrop; the canvas
// arrives clipped to the rect. Kinds without a painter show the backdrop.
void paint_math_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double t);

}  // namespace vorlinth_desktop
