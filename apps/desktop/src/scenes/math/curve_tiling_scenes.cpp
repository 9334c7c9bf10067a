/*
 * Paints four curve scenes: rays on a parabolic mirror, beads on a cycloid, circles growing into a
 * honeycomb, and chords forming a caustic. Helpers in curve_scenes turn the time or the content
 * rect into plain numbers, and the painters turn those into strokes. A painter draws its caption
 * first, because the caption call returns the rect left for the figure, and it stops there if that
 * rect cannot be used. Nothing is kept between frames.
 */
#include "vorlinth_desktop/scenes/math/curve_tiling_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "vorlinth_desktop/scenes/math/cyan_ring.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace curve_scenes {
namespace {

constexpr float kCurvePi = std::numbers::pi_v<float>;
constexpr float kCurveSqrt3 = std::numbers::sqrt3_v<float>;
constexpr ui_toolkit::Color kCurveOrange{255, 159, 67, 255};

// A caption's content rect may come out empty or inverted in a tiny scene;
// nothing is drawn there.
bool curve_content_usable(ui_toolkit::Rect content) {
    return content.width() > 0 && content.height() > 0;
}

}  // namespace

// The wide faint stroke is drawn first so that the thin bright one lies on top of it.
void draw_glow_path(SceneCanvas& canvas, std::span<const ui_toolkit::Vec2> points) {
    const std::vector<ui_toolkit::Vec2> copy(points.begin(), points.end());
    canvas.painter.path(copy, false, {}, {8.0F, scale_color(kRingCyan, 0.08F)});
    canvas.painter.path(copy, false, {}, {2.5F, kRingCyan});
}

// The focal length is chosen so that the bowl's depth at the rim, a² / (4 · focal), is 0.45 of the
// height. A 400 by 200 rect gives a half width of 126, a focal length of 44.1 and a depth of 90.
// The height must be above zero; paint_parabolic_mirror checks that first.
MirrorShape mirror_shape(ui_toolkit::Rect content) {
    const float w = content.width();
    const float h = content.height();
    const float mirror_width = 0.9F * std::min(1.4F * h, w);
    const float a = mirror_width / 2;
    return {content.max.y - 10, a, a * a / (4 * 0.45F * h)};
}

// Returns the cycloid angle of a bead, zero at the bottom. Beads 0 to 5 start at about 0.16 to
// 0.95 of the way up by arc length; the last one swings to about 2.51 radians, short of the
// track's end at π. The cosine is common to them all, so they cross the bottom together.
float tautochrone_parameter(int bead, double tau) {
    // The arc length from the bottom is 4R·sin(φ/2), and every bead's is a
    // cosine of the same period: R cancels out of the amplitude's share.
    const float share = static_cast<float>(bead + 1) * 0.95F / 6.0F;
    const float swing = static_cast<float>(std::cos(0.9 * tau));
    return 2 * std::asin(std::clamp(share * swing, -1.0F, 1.0F));
}

// Uses the same 0.9 rate as tautochrone_parameter, and the two must stay equal or the flash drifts
// away from the crossing. It lasts about 0.11 seconds per crossing.
bool tautochrone_flash(double t) {
    return std::abs(std::cos(0.9 * t)) < 0.05;
}

// Over an 8 second cycle: plain circles for 2 seconds, growth for 4, full hexagons for the last 2.
// At t = 4 the result is 0.5.
float honeycomb_growth(double t) {
    const float phase = static_cast<float>(std::fmod(t, 8.0) / 8.0);
    return std::clamp(2 * (phase - 0.25F), 0.0F, 1.0F);
}

std::optional<HoneycombGrid> honeycomb_grid(ui_toolkit::Rect content) {
    const float w = content.width();
    const float h = content.height();
    const float s = std::max(std::min(w, h) / 9, 10.0F);
    const double columns = std::floor(static_cast<double>(w) / (static_cast<double>(s) * std::sqrt(3.0))) + 1;
    const double rows = std::floor(static_cast<double>(h) / (1.5 * static_cast<double>(s))) + 1;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Checked while still in double, since converting an out-of-range value to an integer is
    // undefined. The negated form also rejects NaN, for which every comparison is false.
    if (!(columns >= low && columns <= high && rows >= low && rows <= high)) return std::nullopt;
    return HoneycombGrid{s, std::max(static_cast<std::int32_t>(columns), 0),
                         std::max(static_cast<std::int32_t>(rows), 0)};
}

// Gives 2 to 6, each for 9 seconds, matching the cycle in caustic_chords so that a new multiplier
// starts with an empty ring.
std::uint32_t caustic_multiplier(double t) {
    return static_cast<std::uint32_t>(scene_whole<std::uint64_t>(std::floor(t / 9)) % 5) + 2;
}

// Reaches 200 after 6.3 seconds and holds the full figure for the remaining 2.7.
std::uint32_t caustic_chords(double t) {
    return scene_whole<std::uint32_t>(std::floor(std::min(std::fmod(t, 9.0) / 6.3, 1.0) * 200));
}

}  // namespace curve_scenes

void paint_parabolic_mirror(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "Will they all hit the same point?", SceneSubtitle{"parabolic mirror"});
    if (!curve_scenes::curve_content_usable(content)) return;
    const curve_scenes::MirrorShape mirror = curve_scenes::mirror_shape(content);
    const float cx = content.center().x;
    const float top = content.min.y;
    // x is measured from the mirror's axis. Screen y grows downward, so subtracting lifts the
    // sides above the vertex.
    const auto curve_y = [&](float x) { return mirror.vertex_y - x * x / (4 * mirror.focal); };

    std::vector<ui_toolkit::Vec2> curve;
    curve.reserve(61);
    for (int k = 0; k <= 60; ++k) {
        const float x = static_cast<float>(k) * (2 * mirror.half_width) / 60 - mirror.half_width;
        curve.push_back({cx + x, curve_y(x)});
    }
    curve_scenes::draw_glow_path(canvas, curve);

    const float cycle = static_cast<float>(std::fmod(t, 6.0));
    const ui_toolkit::Vec2 focus{cx, mirror.vertex_y - mirror.focal};
    draw_glow_dot(canvas, focus, 2 * cycle / 6 + 3, kSceneGold);

    // Every vertical ray's path from the top line to the mirror and on to
    // the focus has the same length, so one travelled distance moves all
    // the heads and they reach the focus in the same frame.
    const float travelled = cycle * 0.55F * (mirror.vertex_y - top);
    for (int i = 0; i <= 10; ++i) {
        const float a = mirror.half_width;
        // Eleven rays over the inner 90% of the mirror, so that none falls on the rim.
        const float x = -0.9F * a + 1.8F * a * static_cast<float>(i) / 10;
        const ui_toolkit::Vec2 hit{cx + x, curve_y(x)};
        const float drop = hit.y - top;
        const ui_toolkit::Color color = rainbow(static_cast<float>(i) / 11);
        ui_toolkit::Vec2 head{cx + x, top + travelled};
        // Until a ray has reached the mirror only its head is drawn; after that the leftover
        // distance is spent on the way to the focus.
        if (travelled >= drop) {
            canvas.painter.line({cx + x, top}, hit, {1.0F, scale_color(color, 0.25F)});
            const ui_toolkit::Vec2 to_focus = focus - hit;
            // 1 is the focus itself. Larger values carry the head straight on through it, up to
            // 1.6 times the distance from mirror to focus.
            const float q = std::min((travelled - drop) / std::hypot(to_focus.x, to_focus.y), 1.6F);
            head = hit + to_focus * q;
            canvas.painter.line(hit, head, {1.0F, scale_color(color, 0.6F)});
        }
        draw_glow_dot(canvas, head, 4.0F, color);
    }
}

void paint_tautochrone(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "Will they all reach the bottom together?", SceneSubtitle{"cycloid"});
    if (!curve_scenes::curve_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    // The arch 2π·R wide fits with a margin (6.597345 = 2.1·π).
    const float radius = std::min(content.width() / 6.597345F, content.height() / 2.3F);
    // The track is 2 · radius tall and centred, so its lowest point, at angle zero, lies one
    // radius below the centre.
    const ui_toolkit::Vec2 bottom{center.x, center.y + radius};
    const auto at = [&](float phi) {
        return ui_toolkit::Vec2{center.x + radius * (phi + std::sin(phi)), bottom.y - radius * (1 - std::cos(phi))};
    };

    std::vector<ui_toolkit::Vec2> track;
    track.reserve(81);
    for (int i = 0; i <= 80; ++i)
        track.push_back(at(static_cast<float>(i) * 2 * curve_scenes::kCurvePi / 80 - curve_scenes::kCurvePi));
    curve_scenes::draw_glow_path(canvas, track);

    // Six beads, matching the divisor in tautochrone_parameter; a seventh would have a share above
    // 1 and be clamped at the ends of its swing.
    for (int j = 0; j < 6; ++j) {
        const ui_toolkit::Color color = rainbow(static_cast<float>(j) / 6);
        std::vector<ui_toolkit::Vec2> tail;
        tail.reserve(6);
        for (int k = 0; k < 6; ++k)
            tail.push_back(at(curve_scenes::tautochrone_parameter(j, t - 0.04 * k)));
        draw_bead_trail(canvas, tail, 5.0F, color);
        draw_glow_dot(canvas, at(curve_scenes::tautochrone_parameter(j, t)), 5.0F, color);
    }
    if (curve_scenes::tautochrone_flash(t)) draw_glow_dot(canvas, bottom, 9.0F, kSceneGold);
}

void paint_honeycomb(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "Why do bees build hexagons?", SceneSubtitle{"no gaps, least wax"});
    const auto grid = curve_scenes::honeycomb_grid(content);
    if (!grid) return;
    const float g = curve_scenes::honeycomb_growth(t);
    const float s = grid->size;
    const float spacing = s * curve_scenes::kCurveSqrt3;
    const float inradius = spacing / 2;
    // The circle itself grows from 0.7 of the inner radius until it touches its neighbours, while
    // the blend below pulls the outline toward the hexagon.
    const float circle = (0.7F + 0.3F * g) * inradius;
    const float sixth = curve_scenes::kCurvePi / 6;

    // The outline's 37 directions and their distances are the same for
    // every cell of the frame.
    std::array<ui_toolkit::Vec2, 37> offsets{};
    for (int k = 0; k <= 36; ++k) {
        const float phi = static_cast<float>(k) * 2 * curve_scenes::kCurvePi / 36;
        // Distance from the centre to the hexagon's side in direction phi. The fmod folds phi to
        // within 30° of the nearest side's normal: at 0° the result is the inner radius, at 30° it
        // is inradius / cos 30° = s, a corner.
        const float hexagon = inradius / std::cos(std::fmod(phi + sixth, 2 * sixth) - sixth);
        const float distance = circle + (hexagon - circle) * g;
        offsets[static_cast<std::size_t>(k)] = {distance * std::cos(phi), distance * std::sin(phi)};
    }
    for (std::int32_t r = 0; r < grid->rows; ++r) {
        const float y = content.min.y + s + 1.5F * s * static_cast<float>(r);
        // The grid holds one row more than the height strictly fits, so rows centred too close to
        // the bottom edge are dropped here.
        if (y > content.max.y - 0.5F * s) continue;
        for (std::int32_t c = 0; c < grid->columns; ++c) {
            // Odd rows move half a cell sideways, which makes the hexagons interlock.
            const float x = content.min.x + static_cast<float>(c) * spacing + (r % 2 == 1 ? spacing / 2 : 0);
            if (x > content.max.x) continue;
            std::vector<ui_toolkit::Vec2> outline;
            outline.reserve(offsets.size());
            for (const auto& offset : offsets)
                outline.push_back({x + offset.x, y + offset.y});
            // A colour index fixed by the cell's place, so colours do not flicker between frames.
            // Row 2, column 3 gives 23, remainder 1. The 64-bit product cannot overflow for the
            // largest grid allowed.
            const std::int64_t n = 7 * static_cast<std::int64_t>(r) + 3 * static_cast<std::int64_t>(c);
            const float f = static_cast<float>(n % 11) / 11 * 0.4F + 0.05F;
            canvas.painter.path(std::move(outline), false, {}, {1.6F, scale_color(rainbow(f), 0.85F)});
        }
    }
}

void paint_caustic(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const std::uint32_t m = curve_scenes::caustic_multiplier(t);
    const std::string subtitle = fmt::format("× {}", static_cast<float>(m));
    const ui_toolkit::Rect content =
        draw_scene_caption(canvas, rect, "What shape will the light draw?", SceneSubtitle{subtitle});
    if (!curve_scenes::curve_content_usable(content)) return;
    const ui_toolkit::Vec2 center = content.center();
    const float radius = 0.45F * std::min(content.width(), content.height());
    draw_cyan_ring(canvas, center, radius);
    const auto on_circle = [&](float angle) {
        return ui_toolkit::Vec2{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    const std::uint32_t chords = curve_scenes::caustic_chords(t);
    const float step = 2 * curve_scenes::kCurvePi / 200;
    // Joins point i to point m · i among 200 points on the ring. Indices past 200 need no
    // reduction because the angle simply goes round again: with m = 2, point 150 goes to 300, the
    // same place as 100.
    for (std::uint32_t i = 0; i < chords; ++i) {
        const float from = static_cast<float>(i) * step + curve_scenes::kCurvePi;
        const float to = static_cast<float>(m * i) * step + curve_scenes::kCurvePi;
        const ui_toolkit::Color color =
            scale_color(lerp_color(kSunYellow, curve_scenes::kCurveOrange, static_cast<float>(i) / 200), 0.45F);
        canvas.painter.line(on_circle(from), on_circle(to), {1.0F, color});
    }
}

}  // namespace vorlinth_desktop
