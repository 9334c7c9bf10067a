/*
 * Paints the numbered mathematical and space scenes over a common dark gradient, and holds the
 * colour, caption and glow helpers for drawing them. paint_math_scene draws the gradient first,
 * then uses the kind as an index into a table of painter functions and calls the one it finds with
 * the canvas, the rectangle and the time. Nothing is remembered here between frames.
 */
#include "vorlinth_desktop/scenes/scene_math.hpp"

#include <algorithm>
#include <cmath>

#include "vorlinth_desktop/scenes/math/collision_scenes.hpp"
#include "vorlinth_desktop/scenes/math/curve_tiling_scenes.hpp"
#include "vorlinth_desktop/scenes/math/geometry_scenes.hpp"
#include "vorlinth_desktop/scenes/math/number_pattern_scenes.hpp"
#include "vorlinth_desktop/scenes/math/probability_scenes.hpp"
#include "vorlinth_desktop/scenes/math/rolling_scenes.hpp"
#include "vorlinth_desktop/scenes/math/surface_statistics_scenes.hpp"
#include "vorlinth_desktop/scenes/space/constellation_myths.hpp"
#include "vorlinth_desktop/scenes/space/space_scenes.hpp"

namespace vorlinth_desktop {
namespace {

constexpr ui_toolkit::Color kMathBackdropTop{13, 18, 36, 255};
constexpr ui_toolkit::Color kMathBackdropBottom{4, 6, 12, 255};

using MathScenePainter = void (*)(SceneCanvas&, ui_toolkit::Rect, double);

// Kinds 15 to 42 by number; the scenes join as they are built, and a kind
// without one shows the backdrop alone.
constexpr std::array<MathScenePainter, 28> kMathScenePainters{
    paint_collision_star,    // 15 math-star
    paint_orbits,            // 16 math-orbits
    paint_galton_board,      // 17 math-galton
    paint_collatz,           // 18 math-collatz
    paint_sunflower,         // 19 math-sunflower
    paint_tesseract,         // 20 math-tesseract
    paint_tusi_couple,       // 21 math-tusi
    paint_koch_snowflake,    // 22 math-koch
    paint_double_slit,       // 23 math-slit
    paint_spirograph,        // 24 math-spiro
    paint_chaos_game,        // 25 math-chaos
    paint_square_wheel,      // 26 math-square-wheel
    paint_corner_bounce,     // 27 math-corner
    paint_gardener_ellipse,  // 28 math-ellipse
    paint_pursuit,           // 29 math-pursuit
    paint_parabolic_mirror,  // 30 math-parabola
    paint_tautochrone,       // 31 math-tautochrone
    paint_honeycomb,         // 32 math-honeycomb
    paint_caustic,           // 33 math-caustic
    paint_archimedes_pi,     // 34 math-pi
    paint_mobius_strip,      // 35 math-mobius
    paint_klein_bottle,      // 36 math-klein
    paint_ising,             // 37 math-ising
    paint_black_hole,        // 38 space-black-hole
    paint_solar_system,      // 39 space-solar
    paint_rosette_orbit,     // 40 space-rosette
    paint_planet_alignment,  // 41 space-alignment
    paint_myth_scene,        // 42 space-myth
};

// Adding 0.5 makes the cast round to nearest instead of cutting off: halfway from 0 to 255 is
// 127.5, which becomes 128. The clamp keeps the cast in range when s lies outside 0 to 1.
std::uint8_t lerp_color_byte(std::uint8_t a, std::uint8_t b, float s) {
    const float v = (1.0F - s) * static_cast<float>(a) + s * static_cast<float>(b) + 0.5F;
    return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F));
}

}  // namespace

ui_toolkit::Color lerp_color(ui_toolkit::Color a, ui_toolkit::Color b, float s) {
    return {lerp_color_byte(a.r, b.r, s), lerp_color_byte(a.g, b.g, s), lerp_color_byte(a.b, b.b, s),
            lerp_color_byte(a.a, b.a, s)};
}

// Uses the fractional part of f, so the colours repeat with every whole step. For 1.25 the part is
// 0.25 and s is 1.5, which gives the colour halfway between RAINBOW[1] and RAINBOW[2].
ui_toolkit::Color rainbow(float f) {
    float whole = 0;
    float part = std::modf(f, &whole);
    // Written as a negated comparison because NaN fails every ordered comparison; `part < 0` would
    // let it through to the index.
    if (!(part >= 0)) part = 0;  // NaN, and a negative fraction no caller gives
    const float s = 6.0F * part;
    // The limit of 5 keeps i + 1 at 6 or below, so RAINBOW must have at least seven entries.
    const std::size_t i = std::min<std::size_t>(scene_whole<std::size_t>(std::floor(s)), 5);
    return lerp_color(RAINBOW[i], RAINBOW[i + 1], s - static_cast<float>(i));
}

// A width of 480 gives 20. Below 264 the size stays at 11, and above 528 it stays at 22.
float scene_caption_size(float width) {
    return std::clamp(width / 24.0F, 11.0F, 22.0F);
}

// Draws the title and the optional subtitle, and returns the area left below them, inset by 10 at
// the sides and bottom. All vertical steps scale with the font size d: at d = 20 the title starts
// 18 below the top and a subtitle takes another 26.
ui_toolkit::Rect draw_scene_caption(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view title,
                                    std::optional<SceneSubtitle> subtitle) {
    const float w = rect.width();
    const float d = scene_caption_size(w);
    ui_toolkit::TextFormat format;
    format.family = ui_toolkit::proportional_family;
    format.size = d;
    format.color = kCaptionWhite;
    auto job = ui_toolkit::TextJob::simple(std::string(title), std::move(format));
    // Leaves 12 free on both sides; the lower bound keeps the wrap width positive in a very narrow
    // rectangle.
    job.wrap_width = std::max(w - 24.0F, 1.0F);
    job.align = ui_toolkit::TextAlign::Center;
    const auto galley = canvas.text->layout(job);
    const float title_top = rect.min.y + 0.9F * d;
    canvas.painter.text({rect.center().x - galley->size.x / 2, title_top}, galley);
    float y = title_top + galley->size.y + 0.35F * d;
    if (subtitle) {
        canvas.text_at({rect.center().x, y}, SceneAnchor::CenterTop, std::string(subtitle->text),
                       SceneFont::Proportional, 0.9F * d, subtitle->color);
        y += 1.3F * d;
    }
    return {{rect.min.x + 10, y + 6}, {rect.max.x - 10, rect.max.y - 10}};
}

// The circles go from the widest and faintest to the smallest, because later ones cover earlier
// ones. Another order would hide the core or its highlight.
void draw_glow_dot(SceneCanvas& canvas, ui_toolkit::Vec2 center, float r, ui_toolkit::Color color) {
    canvas.painter.circle(center, 2.8F * r, scale_color(color, 0.07F));
    canvas.painter.circle(center, 1.8F * r, scale_color(color, 0.18F));
    canvas.painter.circle(center, r, color);
    canvas.painter.circle(center, 0.45F * r, kHighlight);
}

void draw_bead_trail(SceneCanvas& canvas, std::span<const ui_toolkit::Vec2> points, float r, ui_toolkit::Color color) {
    const std::size_t n = points.size();
    if (n < 2) return;
    // Starts at 1, so the first point gets no bead and is left to the caller. Beads shrink and
    // fade along the list: with four points q is 0.75, 0.5 and 0.25, which gives radii of 0.75r,
    // 0.6r and 0.45r.
    for (std::size_t i = 1; i < n; ++i) {
        const float q = 1.0F - static_cast<float>(i) / static_cast<float>(n);
        canvas.painter.circle(points[i], r * (0.3F + 0.6F * q), scale_color(color, 0.35F * q));
    }
}

void paint_math_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, std::uint8_t kind, double t) {
    ui_toolkit::MeshShape backdrop;
    backdrop.positions = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    backdrop.colors = {kMathBackdropTop, kMathBackdropTop, kMathBackdropBottom, kMathBackdropBottom};
    backdrop.indices = {0, 1, 2, 0, 2, 3};
    canvas.painter.mesh(std::move(backdrop));
    // This range keeps the index below within 0 to 27. Kind 22, for example, picks entry 7,
    // paint_koch_snowflake; a kind outside the range ends with the backdrop alone.
    if (kind < 15 || kind > 42) return;
    if (const MathScenePainter paint = kMathScenePainters[kind - 15]) paint(canvas, rect, t);
}

}  // namespace vorlinth_desktop
