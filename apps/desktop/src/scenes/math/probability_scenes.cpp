/*
 * Paints a Galton board whose balls tend to keep their direction, and particles that build up a
 * double-slit pattern. Each ball or particle has a number made from the cycle and its place in it,
 * and hashing that number settles its whole fate. A frame can therefore replay all of them from
 * the clock without stored state, and none changes course between frames. The age of each one
 * decides whether it is drawn in motion or counted as landed.
 */
#include "vorlinth_desktop/scenes/math/probability_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace probability_scenes {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr int kGaltonRows = 12;
constexpr int kGaltonBins = 13;
constexpr std::size_t kGaltonMaxBalls = 320;
constexpr double kGaltonRelease = 0.18;  // seconds between balls
constexpr double kGaltonRowSeconds = 0.14;
constexpr Color kGaltonPeg{108, 116, 151, 179};
constexpr Color kGaltonOrange{255, 140, 58, 255};

constexpr double kSlitRelease = 0.04;
constexpr double kSlitFlight = 0.8;
constexpr int kSlitCandidates = 40;
constexpr Color kSlitBarrier{92, 100, 130, 153};

}  // namespace probability_scenes

// Element j is the ball's sideways position after j rows, in half peg spacings, starting from 0
// and changing by one a row. The first row picks the direction and the other eleven may turn it.
// With evenly spread hashes, 0.9 to the 11th power, or about 31 balls in 100, never turn and end
// in an outermost bin.
GaltonPath galton_ball_path(std::uint64_t id) {
    GaltonPath path{};
    int d = unit_hash(id) >= 0.5F ? 1 : -1;
    for (int j = 0; j < probability_scenes::kGaltonRows; ++j) {
        // Nine pegs in ten keep the ball's direction.
        if (j > 0 && unit_hash(31 * id + static_cast<std::uint64_t>(j)) < 0.1F) d = -d;
        path[static_cast<std::size_t>(j) + 1] = path[static_cast<std::size_t>(j)] + d;
    }
    return path;
}

// After twelve rows the position is an even number from -12 to 12, so the halving is exact and
// gives 0 to 12. Seven steps right and five left end at 2, which is bin 7.
int galton_bin(const GaltonPath& path) {
    return (path.back() + probability_scenes::kGaltonRows) / 2;
}

// Picks a landing offset by rejection: a candidate x between -1 and 1 is kept with a chance equal
// to the brightness there, the cos² fringes under a bell-shaped envelope. Near x = 0.175 the
// cosine is almost zero, so hardly anything lands there. If all 40 candidates fail, the particle
// goes to the bright centre.
float double_slit_offset(std::uint64_t id) {
    for (int j = 0; j < probability_scenes::kSlitCandidates; ++j) {
        const auto step = static_cast<std::uint64_t>(j);
        const float x = 2 * unit_hash(97 * id + step) - 1;
        const float fringe = std::cos(9 * x);
        if (unit_hash(131 * id + 7 + step) < fringe * fringe * std::exp(-2.2F * x * x)) return x;
    }
    return 0;
}

void paint_galton_board(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace probability_scenes;
    const Rect content = draw_scene_caption(canvas, rect, "Galton Board", SceneSubtitle{"with momentum", kGaltonOrange});
    const float cx = content.center().x;
    canvas.text_at({cx, content.min.y}, SceneAnchor::CenterTop, "every peg: 9 in 10 keep direction",
                   SceneFont::Proportional, std::clamp(rect.width() / 40, 9.0F, 13.0F), kStatusGrey);

    // The 13 bins take 13 of these 14 widths, which leaves half a bin free on each side.
    const float u = std::min(content.width() / 14, 1.6F * (content.height() - 22) / 26);
    const float v = 0.85F * u;
    const float y1 = content.min.y + 32;
    for (int r = 0; r < kGaltonRows; ++r)
        for (int k = 0; k <= r; ++k)
            canvas.painter.circle({cx + (static_cast<float>(k) - static_cast<float>(r) / 2) * u,
                                   y1 + static_cast<float>(r) * v},
                                  1.8F, kGaltonPeg);
    const float y_top = y1 + kGaltonRows * v;
    const float y_floor = content.max.y - 18;
    for (int k = 0; k <= kGaltonBins; ++k) {
        const float x = cx + (static_cast<float>(k) - 6.5F) * u;
        canvas.painter.line({x, y_top}, {x, y_floor}, {1.0F, kGuideLine});
    }
    canvas.painter.line({cx - 6.5F * u, y_floor}, {cx + 6.5F * u, y_floor}, {1.0F, kStatusGrey});
    const float b = std::clamp(0.16F * u, 1.8F, 4.5F);

    const double tc = std::fmod(t, 60);
    const std::uint64_t cycle = scene_whole<std::uint64_t>(std::floor(t / 60));
    // The cap matters at the end of the minute: the last ball, number 319, is due at 57.42 seconds
    // and needs 16 row times, or 2.24 seconds, so it lands before the board is cleared.
    const std::size_t balls = std::min(scene_whole<std::size_t>(std::floor(tc / kGaltonRelease)), kGaltonMaxBalls);
    std::array<std::size_t, kGaltonBins> landed{};
    std::size_t total = 0;
    for (std::size_t i = 0; i < balls; ++i) {
        const GaltonPath path = galton_ball_path(10000 * cycle + i);
        const int bin = galton_bin(path);
        const Color color = rainbow(static_cast<float>(bin) / 12.0F);
        // The ball's age in row times: below 12 it is among the pegs, below 16 it drops through
        // its bin, and after that it lies in the pile. At tc = 9, ball 45 is 0.9 seconds old and q
        // is about 6.43, so it is 43 hundredths of the way through row 6.
        const double q = (tc - kGaltonRelease * static_cast<double>(i)) / kGaltonRowSeconds;
        Vec2 at;
        if (q >= 16) {
            ++landed[static_cast<std::size_t>(bin)];
            ++total;
            continue;
        }
        if (q >= 12) {
            at = {cx + static_cast<float>(path[12]) * u / 2,
                  y_top + static_cast<float>(std::min((q - 12) * 0.25, 1.0)) * (y_floor - y_top)};
        } else {
            // Here q is below 12, so r is at most 11 and path[r + 1] stays inside the path.
            const std::size_t r = scene_whole<std::size_t>(std::floor(q));
            const auto f = static_cast<float>(q - static_cast<double>(r));
            const auto from = static_cast<float>(path[r]), to = static_cast<float>(path[r + 1]);
            // The sine adds a small hop that is zero at both ends of a row, so one row's motion
            // runs on into the next without a jump.
            at = {cx + from * u / 2 + f * (to - from) * u / 2,
                  y1 + (static_cast<float>(r) + f - 0.5F) * v - 0.35F * v * std::sin(std::numbers::pi_v<float> * f)};
        }
        std::array<Vec2, 6> trail{};
        for (std::size_t k = 0; k < trail.size(); ++k)
            trail[k] = {at.x, at.y - static_cast<float>(k) * 0.9F * b};
        draw_bead_trail(canvas, trail, b, color);
        draw_glow_dot(canvas, at, b, color);
    }

    // How many balls fit side by side in a bin, never fewer than one because the pile divides by
    // it. With u = 40, b is 4.5 and four fit, so ball 9 lies in row 2, column 1.
    const std::size_t cols = std::max<std::size_t>(1, scene_whole<std::size_t>(std::floor(u / (2.2F * b))));
    for (int k = 0; k < kGaltonBins; ++k) {
        const Color color = rainbow(static_cast<float>(k) / 12.0F);
        for (std::size_t i = 0; i < landed[static_cast<std::size_t>(k)]; ++i) {
            const float y = (y_floor - b) - 2 * b * static_cast<float>(i / cols);
            // A full bin shows no more balls; they still count below.
            if (y < y_top) break;
            const float x = cx + (static_cast<float>(k) - 6) * u - 0.5F * u + 1.2F * b +
                            2.2F * b * static_cast<float>(i % cols);
            canvas.painter.circle({x, y}, 0.9F * b, color);
        }
    }
    canvas.text_at({cx, content.max.y}, SceneAnchor::CenterBottom, fmt::format("{} balls", total),
                   SceneFont::Proportional, 13, kCounterBlueGrey);
}

void paint_double_slit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace probability_scenes;
    const Rect content = draw_scene_caption(canvas, rect, "What comes through two tiny holes?");
    const float w = content.width(), h = content.height();
    const float cy = content.center().y;
    const float x_b = content.min.x + 0.42F * w;
    const float reach = 0.42F * h;
    // Distance of each slit from the centre line. The gaps in the barrier and the flight paths
    // below both use it, so the particles pass through the openings.
    const float s = 0.08F * h;
    const float x_s = content.max.x - 0.06F * w;
    const Vec2 source{content.min.x + 0.08F * w, cy};

    // The barrier with its two 8-point gaps; with no height the segments
    // turn round and the slits close.
    canvas.painter.line({x_b, cy - reach}, {x_b, cy - s - 4}, {3.0F, kSlitBarrier});
    canvas.painter.line({x_b, cy - s + 4}, {x_b, cy + s - 4}, {3.0F, kSlitBarrier});
    canvas.painter.line({x_b, cy + s + 4}, {x_b, cy + reach}, {3.0F, kSlitBarrier});
    canvas.painter.line({x_s, cy - reach}, {x_s, cy + reach}, {1.0F, kStatusGrey});
    draw_glow_dot(canvas, source, 5.0F, kSunYellow);

    const double tc = std::fmod(t, 40);
    const std::uint64_t cycle = scene_whole<std::uint64_t>(std::floor(t / 40));
    const std::size_t particles = scene_whole<std::size_t>(std::floor(tc / kSlitRelease));
    std::size_t total = 0;
    for (std::size_t i = 0; i < particles; ++i) {
        // A cycle releases about 1000 particles, far fewer than the 100000 between cycles, so each
        // cycle starts from numbers of its own.
        const std::uint64_t id = 100000 * cycle + i;
        const float x = double_slit_offset(id);
        const Color color = rainbow(0.55F + 0.3F * unit_hash(id + 3));
        // The landing point is fixed before a slit is chosen and does not depend on it. The
        // fringes come from double_slit_offset alone; the slit only shapes the flight that is
        // drawn.
        const Vec2 landing{x_s - 2 - 6 * unit_hash(id + 5), cy + x * reach};
        const double age = tc - kSlitRelease * static_cast<double>(i);
        if (age >= kSlitFlight) {
            ++total;
            canvas.painter.circle(landing, 1.4F, scale_color(color, 0.85F));
            continue;
        }
        const auto a = static_cast<float>(age / kSlitFlight);
        const float slit = unit_hash(id + 9) < 0.5F ? cy - s : cy + s;
        // Two straight legs of equal duration. At a = 0.5 both formulas give the slit itself,
        // since the source lies at height cy, so the particle does not jump there.
        const Vec2 at = a < 0.5F ? source + Vec2{x_b - source.x, slit - cy} * (2 * a)
                                 : Vec2{x_b, slit} + Vec2{landing.x - x_b, landing.y - slit} * (2 * (a - 0.5F));
        draw_glow_dot(canvas, at, 2.2F, color);
    }
    canvas.text_at({content.center().x, content.max.y}, SceneAnchor::CenterBottom,
                   fmt::format("particles: {}", total), SceneFont::Proportional, 14, kSceneGold);
}

}  // namespace vorlinth_desktop
