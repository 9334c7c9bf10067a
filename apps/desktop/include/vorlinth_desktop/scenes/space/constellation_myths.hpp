#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// A twinkling starfield and, 14 s each, six constellations: their stars
// light up, the star lines are drawn, the mythological figure fades in
// behind them and a one-sentence story below. A pure function of the rect
// and time; the texts are English and not translated.
namespace vorlinth_desktop {

struct ConstellationStar {
    float x = 0;  // fractions of the figure box, y downwards
    float y = 0;
    float brightness = 0;  // 0.45 to 1
};

struct Constellation {
    std::string_view title;
    std::string_view story;
    std::vector<ConstellationStar> stars;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> lines;  // star numbers
    std::vector<std::vector<ui_toolkit::Vec2>> figure;         // polylines in box fractions
};

// In display order: Orion, Ursa Major, Cassiopeia, Cygnus, Scorpius, Leo.
extern const std::array<Constellation, 6> CONSTELLATIONS;

void paint_myth_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

namespace myth_scene {

inline constexpr int kStarfieldStars = 140;
inline constexpr ui_toolkit::Color kMythLavender{185, 140, 255, 255};
inline constexpr ui_toolkit::Color kMythCyan{79, 224, 232, 255};

// The constellation shown at t.
std::size_t constellation_at(double t);
// The story's font size for the scene rect's width: 10 to 16.
float story_font_size(float scene_width);

// How far each part of a constellation has come at phase a (0 to 14 s):
// the fade-out, the figure, the star-line front (in lines), the story.
struct MythStages {
    float fade_out = 0;
    float figure = 0;
    float line_front = 0;
    float story = 0;
};
MythStages myth_stages(float phase, std::size_t lines);
// Star j's fade at phase a, the fade-out included.
float myth_star_fade(float phase, std::size_t star, float fade_out);

}  // namespace myth_scene
}  // namespace vorlinth_desktop
