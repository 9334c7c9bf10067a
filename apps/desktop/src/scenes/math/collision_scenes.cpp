/*
 * Paints four geometry animations: balls tracing star polygons, a ball bouncing to a corner, an
 * ellipse drawn around its foci, and bugs chasing each other. Every frame is worked out from the
 * time alone, with no state carried over, so any moment can be drawn directly. The time first
 * selects a variant from a table or by remainder, then gives the position within that variant's
 * cycle. Trails and paths are likewise rebuilt per frame by sampling earlier positions or
 * replaying the steps.
 */
#include "vorlinth_desktop/scenes/math/collision_scenes.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "vorlinth_desktop/scenes/math/cyan_ring.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace collision_scenes {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// A ball turns by q/p of a full circle per chord. For 5 and 2 that is 144°, so it is back at its
// start after five chords and two turns.
struct StarRow {
    int p;
    int q;
};
// p and q share no factor in these rows; with a common factor the star would close early and visit
// fewer than p points.
constexpr std::array<StarRow, 4> kStars{{{5, 2}, {7, 3}, {8, 3}, {9, 4}}};
// At 0.6 seconds a chord a figure has time for 26 full chords, enough for the two rounds of 18
// that the nine-pointed star keeps.
constexpr double kStarSeconds = 16;
constexpr double kChordSeconds = 0.6;

// Box sides in whole grid cells, which the path length below relies on.
struct BoxRow {
    int w;
    int h;
};
constexpr std::array<BoxRow, 4> kBoxes{{{7, 4}, {5, 3}, {9, 6}, {8, 5}}};
constexpr double kCellsPerSecond = 3.2;
constexpr double kCornerPause = 2;

constexpr std::array<float, 4> kEccentricities{0.6F, 0.8F, 0.4F, 0.9F};

constexpr std::size_t kPursuitSteps = 360;

// Both coordinates advance one cell per unit of path, and each meets a wall at multiples of its
// side, so the first corner comes at the least common multiple. A 7 by 4 box takes 28 units and a
// 9 by 6 box only 18.
double box_path_length(BoxRow box) {
    return static_cast<double>(std::lcm(box.w, box.h));
}

// For the 7 by 4 box: 28 / 3.2 + 2 = 10.75 seconds, pause included.
double box_seconds(BoxRow box) {
    return box_path_length(box) / kCellsPerSecond + kCornerPause;
}

}  // namespace collision_scenes

// Folds a straight run into a back-and-forth one with period 2 · length. With length 7, s = 9 has
// turned at the wall and gives 14 - 9 = 5. Expects s of zero or more and a positive length, since
// fmod keeps the sign of s.
double corner_bounce_fold(double s, double length) {
    const double r = std::fmod(s, 2 * length);
    return r <= length ? r : 2 * length - r;
}

void paint_collision_star(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace collision_scenes;
    const std::uint64_t figure = scene_whole<std::uint64_t>(std::floor(t / kStarSeconds));
    // Three to eight balls. This cycle of six and the star table's cycle of four line up again
    // after twelve figures.
    const std::size_t balls = figure % 6 + 3;
    const StarRow star = kStars[figure % kStars.size()];
    const Rect content =
        draw_scene_caption(canvas, rect, "Perfect collisions draw a star", SceneSubtitle{fmt::format("balls: {}", balls)});
    const Vec2 center = content.center();
    const float radius = 0.44F * std::min(content.width(), content.height());
    draw_cyan_ring(canvas, center, radius);

    const float alpha = static_cast<float>(star.q) * 2 * kPi / static_cast<float>(star.p);
    const float ball_radius = std::clamp(0.035F * radius, 3.0F, 9.0F);
    const double clock = std::fmod(t, kStarSeconds);
    struct Chord {
        std::size_t m;
        float f;
    };
    // Turns seconds into a whole chord number and the fraction along it: 1.5 s is 2.5 chords, so
    // halfway along chord 2. Negative times are held at the start, because the tail looks back up
    // to 0.225 s and would otherwise reach before the figure began.
    const auto chord_at = [](double c) {
        const double tau = std::max(c, 0.0) / kChordSeconds;
        return Chord{scene_whole<std::size_t>(std::floor(tau)), static_cast<float>(tau - std::trunc(tau))};
    };
    const Chord now = chord_at(clock);
    // The cap at now.m also keeps the unsigned index now.m - k - 1 below from wrapping early in a
    // figure.
    const std::size_t kept = std::min<std::size_t>(2 * static_cast<std::size_t>(star.p), now.m);
    for (std::size_t i = 0; i < balls; ++i) {
        const Color color = rainbow(static_cast<float>(i) / static_cast<float>(balls));
        // Spreads the balls evenly around the ring, with the first one at the top.
        const float start = 2 * kPi * static_cast<float>(i) / static_cast<float>(balls) - kPi / 2;
        const auto vertex = [&](std::size_t j) {
            const float angle = static_cast<float>(j) * alpha + start;
            return center + Vec2{std::cos(angle), std::sin(angle)} * (radius - 4);
        };
        // Moves in a straight line between neighbouring vertices, so the speed along a chord is
        // constant.
        const auto position = [&](Chord c) { return vertex(c.m) + (vertex(c.m + 1) - vertex(c.m)) * c.f; };
        // The newest chords brightest; at most two rounds of the star stay.
        for (std::size_t k = 0; k < kept; ++k) {
            const float fade = (1 - static_cast<float>(k) / static_cast<float>(kept + 1)) * 0.45F + 0.15F;
            canvas.painter.line(vertex(now.m - k - 1), vertex(now.m - k), {1.0F, scale_color(color, fade)});
        }
        const Vec2 head = position(now);
        canvas.painter.line(vertex(now.m), head, {1.4F, scale_color(color, 0.8F)});
        // Ten positions 25 ms apart, newest first. Sampling through time lets the tail bend around
        // a vertex the ball has just passed.
        std::array<Vec2, 10> tail{};
        for (std::size_t j = 0; j < tail.size(); ++j)
            tail[j] = position(chord_at(clock - 0.025 * static_cast<double>(j)));
        draw_bead_trail(canvas, tail, ball_radius, color);
        draw_glow_dot(canvas, head, ball_radius, color);
    }
}

void paint_corner_bounce(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace collision_scenes;
    double total = 0;
    for (const BoxRow box : kBoxes)
        total += box_seconds(box);
    // Walks the table subtracting whole rows until u is the time within one box. At t = 12 the
    // first box's 10.75 s are used up and the 5 by 3 box is 1.25 s in.
    double u = std::fmod(t, total);
    std::size_t row = 0;
    for (; row < kBoxes.size() && u >= box_seconds(kBoxes[row]); ++row)
        u -= box_seconds(kBoxes[row]);
    if (row == kBoxes.size()) row = 0;  // what rounding leaves past the last row
    const BoxRow box = kBoxes[row];
    const Rect content =
        draw_scene_caption(canvas, rect, "Which corner will it hit?", SceneSubtitle{fmt::format("{} × {}", box.w, box.h)});

    const auto cols = static_cast<float>(box.w), rows = static_cast<float>(box.h);
    // One cell size for both directions keeps the cells square and the path at 45°.
    const float cell = 0.9F * std::min(content.width() / cols, content.height() / rows);
    const Vec2 center = content.center();
    const Rect frame{center - Vec2{cols, rows} * (cell / 2), center + Vec2{cols, rows} * (cell / 2)};
    constexpr Color grid{32, 35, 42, 89};
    for (int k = 0; k <= box.w; ++k) {
        const float x = frame.min.x + static_cast<float>(k) * cell;
        canvas.painter.line({x, frame.min.y}, {x, frame.max.y}, {1.0F, grid});
    }
    for (int j = 0; j <= box.h; ++j) {
        const float y = frame.min.y + static_cast<float>(j) * cell;
        canvas.painter.line({frame.min.x, y}, {frame.max.x, y}, {1.0F, grid});
    }
    canvas.painter.rect(frame, 0, {}, {2.0F, kRingCyan});

    const double length = box_path_length(box);
    // Capped at the full length, so during the pause at the end of the row the ball rests in the
    // corner.
    const double travelled = std::min(kCellsPerSecond * u, length);
    // The vertical coordinate is measured up from the bottom edge, which puts the start in the
    // lower left corner.
    const auto point = [&](double s) {
        return Vec2{frame.min.x + static_cast<float>(corner_bounce_fold(s, box.w)) * cell,
                    frame.max.y - static_cast<float>(corner_bounce_fold(s, box.h)) * cell};
    };
    // About eight samples per cell. The extra two guarantee a first and a last point even at zero
    // travel, so count - 1 is never zero and the path ends exactly at the ball.
    const std::size_t count = scene_whole<std::size_t>(std::floor(8 * travelled)) + 2;
    std::vector<Vec2> path;
    path.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        path.push_back(point(static_cast<double>(i) * travelled / static_cast<double>(count - 1)));
    canvas.painter.path(std::move(path), false, {}, {1.6F, {191, 83, 136, 191}});
    const Vec2 ball = point(travelled);
    draw_glow_dot(canvas, ball, 5.0F, kSceneGold);
    if (travelled >= length) canvas.painter.circle(ball, 14.0F, {}, {2.0F, kSceneGold});
}

void paint_gardener_ellipse(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace collision_scenes;
    const float e = kEccentricities[scene_whole<std::uint64_t>(std::floor(t / 7)) % kEccentricities.size()];
    const Rect content =
        draw_scene_caption(canvas, rect, "How to construct an ellipse", SceneSubtitle{"d₁ + d₂ = constant"});
    const Vec2 center = content.center();
    const float a = 0.4F * std::min(1.5F * content.height(), content.width());
    const float c = a * e;
    // b follows from a² = b² + c², which makes the two strings add up to 2a at every pen position.
    // With a = 100 and e = 0.8, c is 80 and b is 60.
    const float b = std::sqrt(a * a - c * c);
    const Vec2 f1 = center - Vec2{c, 0}, f2 = center + Vec2{c, 0};
    // The curve takes 5.95 of the 7 seconds; the finished ellipse stands for the rest.
    const double p = std::min(std::fmod(t, 7) / 5.95, 1.0);
    const float sweep = 2 * kPi * static_cast<float>(p);
    const auto pen_at = [&](float theta) { return center + Vec2{a * std::cos(theta), -b * std::sin(theta)}; };
    const std::size_t count = scene_whole<std::size_t>(std::floor(180 * p)) + 2;
    std::vector<Vec2> curve;
    curve.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        curve.push_back(pen_at(static_cast<float>(i) * sweep / static_cast<float>(count - 1)));
    // The wide faint stroke goes first to sit under the thin one, and it passes a copy because the
    // second call gives the points away.
    canvas.painter.path(curve, false, {}, {6.0F, {19, 14, 26, 26}});
    canvas.painter.path(std::move(curve), false, {}, {2.0F, RAINBOW[6]});
    const Vec2 pen = pen_at(sweep);
    canvas.painter.line(f1, pen, {1.4F, {204, 89, 145, 204}});
    canvas.painter.line(f2, pen, {1.4F, {63, 179, 186, 204}});
    draw_glow_dot(canvas, f1, 4.5F, RAINBOW[0]);
    draw_glow_dot(canvas, f2, 4.5F, RAINBOW[4]);
    draw_glow_dot(canvas, pen, 5.0F, kCaptionWhite);
}

void paint_pursuit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace collision_scenes;
    const std::size_t bugs = scene_whole<std::uint64_t>(std::floor(t / 10)) % 5 + 3;
    const Rect content =
        draw_scene_caption(canvas, rect, "Where will they all meet?", SceneSubtitle{fmt::format("bugs: {}", bugs)});
    const Vec2 center = content.center();
    const float radius = 0.45F * std::min(content.width(), content.height());
    std::vector<Vec2> positions(bugs);
    for (std::size_t i = 0; i < bugs; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(bugs) - kPi / 2;
        positions[i] = center + Vec2{std::cos(angle), std::sin(angle)} * radius;
    }
    // Repeating the first corner closes the outline.
    std::vector<Vec2> polygon = positions;
    polygon.push_back(positions.front());
    canvas.painter.path(std::move(polygon), false, {}, {1.0F, kStatusGrey});

    // All 360 steps are reached after 8.5 of the 10 seconds, and the final state then holds.
    const std::size_t steps = scene_whole<std::size_t>(
        std::floor(std::min(std::fmod(t, 10) / 8.5, 1.0) * static_cast<double>(kPursuitSteps)));
    // Sized so that a bug covers at most 1.6 radii over the whole run.
    const float step = 1.6F * radius / static_cast<float>(kPursuitSteps);
    std::vector<std::vector<Vec2>> trails(bugs);
    for (auto& trail : trails)
        trail.reserve(steps);
    // Replayed from the corners every frame; every bug chases where its
    // target stood at the start of the step.
    for (std::size_t j = 0; j < steps; ++j) {
        // Without this snapshot the last bug would chase the first one's new position while the
        // others chase old ones, and the figure would lose its symmetry.
        const std::vector<Vec2> before = positions;
        for (std::size_t i = 0; i < bugs; ++i) {
            const Vec2 d = before[(i + 1) % bugs] - before[i];
            // The zero floor in the test below matters when the radius, and with it the step, is
            // zero or negative: the distance must still be above zero before it divides.
            const float distance = std::hypot(d.x, d.y);
            // Within one step of its target a bug stands still (and a bug on
            // its target has no direction to go).
            if (distance > std::max(step, 0.0F)) positions[i] = before[i] + d * (step / distance);
        }
        // Joins the bugs on every twelfth step only, at most 30 faint polygons.
        if (j % 12 == 0) {
            for (std::size_t i = 0; i < bugs; ++i)
                canvas.painter.line(positions[i], positions[(i + 1) % bugs],
                                    {1.0F, scale_color(rainbow(static_cast<float>(i) / static_cast<float>(bugs)), 0.18F)});
        }
        for (std::size_t i = 0; i < bugs; ++i)
            trails[i].push_back(positions[i]);
    }
    for (std::size_t i = 0; i < bugs; ++i) {
        const Color color = rainbow(static_cast<float>(i) / static_cast<float>(bugs));
        // A single step is a point, not yet a line.
        if (trails[i].size() > 1) canvas.painter.path(std::move(trails[i]), false, {}, {1.6F, color});
        draw_glow_dot(canvas, positions[i], 4.5F, color);
    }
}

}  // namespace vorlinth_desktop
