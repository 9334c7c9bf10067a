/*
 * Paints four scenes about turning and rolling: lines between two orbiting planets, dots on
 * diameters that together form a rolling circle, a spirograph curve and a square wheel on a humped
 * road. Each takes its place in a repeating cycle from the time t and computes positions from
 * closed formulas, so nothing is carried over between frames. Angles go through on_circle or the
 * same cosine and sine pair; as screen y points down, they grow clockwise and minus a quarter turn
 * is the top. The wheel is worked out in units of half its side with y up, then flipped for the
 * screen.
 */
#include "vorlinth_desktop/scenes/math/rolling_scenes.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "vorlinth_desktop/scenes/math/cyan_ring.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace rolling_scenes {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// Two planets and the whole turns each makes while one picture is drawn. Whole numbers bring both
// back to the top at the end, which closes the pattern. The scene uses the same two radii for all
// pairs, so they are not to scale.
struct OrbitPair {
    const char* inner_name;
    int inner_turns;
    int outer_turns;
    const char* outer_name;
};
constexpr std::array<OrbitPair, 4> kOrbitPairs{{
    {"Venus", 13, 8, "Earth"},
    {"Earth", 12, 1, "Jupiter"},
    {"Mercury", 5, 3, "Venus"},
    {"Inner", 8, 5, "Outer"},
}};
constexpr double kOrbitDrawSeconds = 17;
constexpr std::size_t kOrbitLines = 360;

// Ring and rolling circle sizes as a ratio in lowest terms. The caption's promise needs that: 6 :
// 4 would already close after 2 turns, not 4.
constexpr std::array<std::pair<int, int>, 4> kSpiroPairs{{{5, 3}, {7, 4}, {8, 3}, {9, 5}}};

// Half the width of one road arc, in half sides of the wheel. The arc's length from crest to end
// is sinh(asinh(1)) = 1, exactly half a side, so a side rolls over one arc without slipping.
constexpr float kWheelE = 0.8813736F;  // asinh(1)
constexpr float kWheelArc = 2 * kWheelE;
constexpr std::array<Vec2, 4> kWheelCorners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

Vec2 on_circle(Vec2 center, float radius, float angle) {
    return center + Vec2{std::cos(angle), std::sin(angle)} * radius;
}

}  // namespace rolling_scenes

void paint_orbits(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace rolling_scenes;
    const OrbitPair pair = kOrbitPairs[scene_whole<std::uint64_t>(std::floor(t / 20)) % kOrbitPairs.size()];
    // Drawing takes 17 of the 20 seconds; holding p there keeps the finished picture still for the
    // other 3.
    const double p = std::min(std::fmod(t, 20), kOrbitDrawSeconds);
    const Rect content = draw_scene_caption(
        canvas, rect, fmt::format("What do {} : {} orbits draw?", pair.inner_turns, pair.outer_turns),
        SceneSubtitle{fmt::format("{}  {} : {}  {}", pair.inner_name, pair.inner_turns, pair.outer_turns,
                                  pair.outer_name)});
    const Vec2 center = content.center();
    const float outer = 0.46F * std::min(content.width(), content.height());
    const float inner = 0.72F * outer;
    canvas.painter.circle(center, outer, {}, {1.0F, {54, 60, 72, 153}});
    canvas.painter.circle(center, inner, {}, {1.0F, {54, 60, 72, 153}});

    const auto a = static_cast<float>(pair.inner_turns), b = static_cast<float>(pair.outer_turns);
    const std::size_t lines = scene_whole<std::size_t>(std::floor(p / kOrbitDrawSeconds * kOrbitLines));
    for (std::size_t i = 0; i < lines; ++i) {
        // The fraction of the drawing's 17 s at which line i was laid.
        const float at = static_cast<float>(i) / static_cast<float>(kOrbitLines);
        const Vec2 planet_a = on_circle(center, inner, 2 * kPi * a * at - kPi / 2);
        const Vec2 planet_b = on_circle(center, outer, 2 * kPi * b * at - kPi / 2);
        const Color color = lerp_color(RAINBOW[4], RAINBOW[5], static_cast<float>(i % 7) / 7.0F);
        canvas.painter.line(planet_a, planet_b, {1.0F, scale_color(color, 0.45F)});
    }
    draw_glow_dot(canvas, center, 0.06F * outer, kSunYellow);
    const auto now = static_cast<float>(p / kOrbitDrawSeconds);
    draw_glow_dot(canvas, on_circle(center, inner, 2 * kPi * a * now - kPi / 2), 4.5F, kSceneGold);
    draw_glow_dot(canvas, on_circle(center, outer, 2 * kPi * b * now - kPi / 2), 4.5F, RAINBOW[5]);
}

void paint_tusi_couple(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace rolling_scenes;
    // Two to ten dots, one more every eight seconds, then two again.
    const std::size_t dots = scene_whole<std::uint64_t>(std::floor(t / 8)) % 9 + 2;
    const Rect content =
        draw_scene_caption(canvas, rect, "Are they moving in a circle?", SceneSubtitle{fmt::format("dots: {}", dots)});
    const Vec2 center = content.center();
    const float radius = 0.44F * std::min(content.width(), content.height());
    draw_cyan_ring(canvas, center, radius);
    // Taken from the whole of t rather than the eight-second part, so the motion runs on when the
    // number of dots changes.
    const float phi = 1.4F * static_cast<float>(t);
    // The rolling circle the dots lie on fades in during the second half of
    // each count's eight seconds.
    const double q = std::fmod(t, 8) / 8;
    if (q > 0.5) {
        const auto k = static_cast<float>((q - 0.5) * 1.2);
        canvas.painter.circle(on_circle(center, radius / 2, phi), radius / 2, {},
                              {1.2F, scale_color(kCaptionWhite, k)});
    }
    for (std::size_t m = 0; m < dots; ++m) {
        // Half a turn is enough, because a diameter covers both of its directions.
        const float theta = kPi * static_cast<float>(m) / static_cast<float>(dots);
        const Vec2 u{std::cos(theta), std::sin(theta)};
        canvas.painter.line(center - u * radius, center + u * radius, {1.0F, kGuideLine});
        const Color color = rainbow(static_cast<float>(m) / static_cast<float>(dots));
        std::array<Vec2, 8> trail{};
        for (std::size_t k = 0; k < trail.size(); ++k)
            trail[k] = center + u * (radius * std::cos(phi - 0.04F * static_cast<float>(k) - theta));
        draw_bead_trail(canvas, trail, 5.0F, color);
        // Each dot just swings along its own straight line, yet all of them lie on the circle of
        // half the radius centred at angle phi. With phi at 60 degrees, the dot on the level
        // diameter is at half the radius, which is also half a radius from that circle's centre.
        draw_glow_dot(canvas, center + u * (radius * std::cos(phi - theta)), 5.0F, color);
    }
}

void paint_spirograph(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace rolling_scenes;
    const std::uint64_t cycle = scene_whole<std::uint64_t>(std::floor(t / 14));
    const auto [a, b] = kSpiroPairs[cycle % kSpiroPairs.size()];
    // The curve is finished after 11.9 of the 14 seconds and then stays.
    const double p = std::min(std::fmod(t, 14) / 11.9, 1.0);
    const Rect content = draw_scene_caption(canvas, rect, "Will this path ever close?",
                                            SceneSubtitle{fmt::format("{} : {} — closes after {} turns", a, b, b)});
    const Vec2 center = content.center();
    const float ring = 0.45F * std::min(content.width(), content.height());
    const float rolling = ring * static_cast<float>(b) / static_cast<float>(a);
    const float pen = 0.75F * rolling;
    canvas.painter.circle(center, ring, {}, {1.0F, kGuideLine});

    const float theta_max = 2 * kPi * static_cast<float>(b) * static_cast<float>(p);
    // About 600 points a turn, so a finished 5 : 3 curve has 1802. The extra two give even an
    // empty drawing a start and an end and keep count - 1 from being zero below.
    const std::size_t count = scene_whole<std::size_t>(std::floor(600.0 * b * p)) + 2;
    // How far the pen turns for each turn round the ring, (a - b) / b. For 5 : 3 that is 2 / 3, so
    // three trips round make two whole pen turns and the curve meets its start.
    const float spin = (ring - rolling) / rolling;
    // The rolling circle's centre plus the pen's arm. The minus sign on the second sine makes the
    // arm turn against the direction of travel, as it does for a circle rolling inside a ring.
    const auto point = [&](float theta) {
        return center + Vec2{(ring - rolling) * std::cos(theta) + pen * std::cos(spin * theta),
                             (ring - rolling) * std::sin(theta) - pen * std::sin(spin * theta)};
    };
    std::vector<Vec2> curve;
    curve.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        curve.push_back(point(static_cast<float>(i) * theta_max / static_cast<float>(count - 1)));
    const Color color = rainbow(0.27F * static_cast<float>(cycle));
    canvas.painter.path(curve, false, {}, {5.0F, scale_color(color, 0.08F)});
    canvas.painter.path(std::move(curve), false, {}, {1.4F, color});
    canvas.painter.circle(on_circle(center, ring - rolling, theta_max), rolling, {}, {1.0F, {83, 85, 89, 89}});
    draw_glow_dot(canvas, point(theta_max), 4.0F, color);
}

void paint_square_wheel(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace rolling_scenes;
    const Rect content =
        draw_scene_caption(canvas, rect, "Can a square wheel roll smoothly?", SceneSubtitle{"axle height: constant"});
    const float w = content.width();
    const float unit = std::min(0.07F * w, 0.16F * content.height());
    const float y0 = (content.min.y + content.max.y) / 2 - 0.2F * unit;
    const float x0 = content.min.x + 1.8F * unit;

    // A wheel of no size lays one degenerate arc; a tiny one no more arcs
    // than the bound, which any real window stays far below.
    const std::size_t arcs =
        unit > 0 ? std::min(scene_whole<std::size_t>(std::ceil(w / (unit * kWheelArc))), kSquareWheelMaxArcs) : 0;
    std::vector<Vec2> road;
    road.reserve((arcs + 1) * 25);
    // One arc more than the width needs, so there is a road even when arcs is 0.
    for (std::size_t i = 0; i <= arcs; ++i) {
        for (int j = 0; j < 25; ++j) {
            const float u = static_cast<float>(j) * kWheelArc / 24 - kWheelE;
            // The crest at u = 0 lies one unit below the axle line and the ends lie 1.414 units
            // below it, the distances from the wheel's centre to a side and to a corner.
            // Neighbouring arcs meet at a right angle, which a corner fits.
            road.push_back({x0 + (u + static_cast<float>(i) * kWheelArc) * unit, y0 + std::cosh(u) * unit});
        }
    }
    canvas.painter.path(road, false, {}, {6.0F, {6, 18, 19, 20}});
    canvas.painter.path(std::move(road), false, {}, {2.0F, RAINBOW[4]});

    // Distance rolled in wheel units, starting over after six arcs, about every 19 seconds.
    const float s = std::fmod(0.55F * static_cast<float>(t), 6 * kWheelArc);
    const float m = std::floor(s / kWheelArc);
    const float u = s - m * kWheelArc - kWheelE;
    // The side in contact lies along the road's slope, so the tilt runs from 45 degrees down to
    // -45 across an arc. The quarter turn it jumps back at the next arc cannot be seen on a
    // square.
    const float phi = std::atan(-std::sinh(u));
    // The axle in wheel units: exactly (u, 0) for this tilt, above the
    // point where the square touches the road.
    const float axle_x = u - std::cos(phi) * std::sinh(u) - std::sin(phi);
    const float axle_y = std::cos(phi) - std::cosh(u) - std::sinh(u) * std::sin(phi);
    const auto to_screen = [&](Vec2 units) { return Vec2{x0 + (m * kWheelArc + units.x) * unit, y0 - units.y * unit}; };
    std::vector<Vec2> square;
    square.reserve(kWheelCorners.size() + 1);
    for (const Vec2 corner : kWheelCorners)
        square.push_back(to_screen({axle_x + corner.x * std::cos(phi) - corner.y * std::sin(phi),
                                    axle_y + corner.x * std::sin(phi) + corner.y * std::cos(phi)}));
    square.push_back(square.front());
    canvas.painter.path(square, false, {}, {8.0F, {26, 11, 18, 26}});
    canvas.painter.path(std::move(square), false, {}, {2.5F, RAINBOW[0]});
    canvas.painter.line({content.min.x, y0}, {content.max.x, y0}, {1.0F, {89, 74, 22, 89}});
    draw_glow_dot(canvas, to_screen({axle_x, axle_y}), 4.0F, kSceneGold);
}

}  // namespace vorlinth_desktop
