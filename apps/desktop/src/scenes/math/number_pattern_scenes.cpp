/*
 * Paints three number patterns, Collatz sequences, a sunflower head and the chaos game, each as a
 * function of the time t alone. Nothing is stored between frames: a frame works out how many
 * values, seeds or jumps are due by now and rebuilds them from the first. Chance comes from
 * hashing a counter, so the same jump falls on the same spot in the next frame. When a scene's
 * period ends, it starts again or moves on to the next entry of its table.
 */
#include "vorlinth_desktop/scenes/math/number_pattern_scenes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace number_pattern_scenes {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr std::size_t kCollatzCap = 400;
constexpr std::array<std::uint64_t, 8> kCollatzStarts{27, 31, 41, 47, 54, 63, 73, 97};
constexpr double kCollatzStep = 0.35;  // seconds per value shown
constexpr std::size_t kCollatzPause = 12;

constexpr std::array<float, 4> kSunflowerAngles{137.508F, 90.0F, 137.0F, 120.5F};
constexpr std::size_t kSunflowerSeeds = 700;

// One shape of the chaos game: how many corners it has and what fraction of the way to the chosen
// corner a jump covers. paint_chaos_game keeps its corners in an array of six, so a figure with
// more needs that array enlarged.
struct ChaosFigure {
    std::size_t corners;
    float ratio;
};
constexpr std::array<ChaosFigure, 3> kChaosFigures{{{3, 0.5F}, {5, 0.618F}, {6, 0.667F}}};
constexpr std::size_t kChaosMaxJumps = 5000;
// The walk starts in the middle, which need not belong to the figure, so its first points are left
// out. At a ratio of 0.5, nine jumps shrink any starting error to 1 / 512.
constexpr std::size_t kChaosHiddenJumps = 9;

// Each jump's square is one quad of a single mesh: thousands of separate
// rectangles would cost more than the frame has.
void add_square(ui_toolkit::MeshShape& mesh, Vec2 at, float half, Color color) {
    // Indices count from the vertices already in the mesh, so this must be read before the insert.
    // The third square starts at 8 and gets the triangles 8, 9, 10 and 8, 10, 11.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {{at.x - half, at.y - half},
                                                 {at.x + half, at.y - half},
                                                 {at.x + half, at.y + half},
                                                 {at.x - half, at.y + half}});
    mesh.colors.insert(mesh.colors.end(), 4, color);
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace number_pattern_scenes

// Lists n and its successors up to and including the first 1, so 6 gives 6, 3, 10, 5, 16, 8, 4, 2,
// 1. The cap ends sequences that would run longer, and 0, which maps to itself, fills all 400
// places.
std::vector<std::uint64_t> collatz_sequence(std::uint64_t n) {
    std::vector<std::uint64_t> values{n};
    while (values.back() != 1 && values.size() < number_pattern_scenes::kCollatzCap) {
        const std::uint64_t m = values.back();
        values.push_back(m % 2 == 0 ? m / 2 : 3 * m + 1);
    }
    return values;
}

void paint_collatz(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace number_pattern_scenes;
    std::array<std::vector<std::uint64_t>, kCollatzStarts.size()> sequences;
    std::size_t longest = 0;
    std::uint64_t peak = 1;
    for (std::size_t k = 0; k < sequences.size(); ++k) {
        sequences[k] = collatz_sequence(kCollatzStarts[k]);
        longest = std::max(longest, sequences[k].size());
        peak = std::max(peak, *std::ranges::max_element(sequences[k]));
    }
    // The longest sequence here, from 97, has 119 values, so a cycle lasts (119 + 12) * 0.35 =
    // 45.85 seconds and the finished plot stays up for the pause.
    const double cycle = static_cast<double>(longest + kCollatzPause) * kCollatzStep;
    const std::size_t shown = scene_whole<std::size_t>(std::floor(std::fmod(t, cycle) / kCollatzStep)) + 1;
    // A sequence counts once its last value is shown. That value is 1 for all the starts in the
    // table, but one cut off by the cap would be counted too.
    const auto reached = std::ranges::count_if(sequences, [&](const auto& s) { return s.size() <= shown; });

    const Rect content = draw_scene_caption(canvas, rect, "Will they all reach 1? (Collatz)",
                                            SceneSubtitle{fmt::format("reached 1: {} / {}", reached, sequences.size())});
    const Rect plot{{content.min.x + 8, content.min.y + 6}, {content.max.x - 8, content.max.y - 6}};
    canvas.painter.line({plot.min.x, plot.max.y}, plot.max, {1.0F, kStatusGrey});
    canvas.text_at({plot.min.x, plot.max.y - 2}, SceneAnchor::LeftBottom, "1", SceneFont::Proportional, 11,
                   kStatusGrey);

    const float x_step = plot.width() / static_cast<float>(std::max<std::size_t>(longest - 1, 1));
    // On a log scale a halving always drops by the same height, 1 sits on the base line and the
    // peak, 9232 for these starts, touches the top. The peak must exceed 1, or this divides by
    // zero.
    const float y_scale = plot.height() / std::log2(static_cast<float>(peak));
    for (std::size_t k = 0; k < sequences.size(); ++k) {
        const auto& values = sequences[k];
        const Color color = rainbow(static_cast<float>(k) * 0.125F);
        const std::size_t count = std::min(values.size(), shown);
        std::vector<Vec2> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back({plot.min.x + static_cast<float>(i) * x_step,
                              plot.max.y - std::log2(static_cast<float>(values[i])) * y_scale});
        if (points.empty()) continue;
        // Copied before the points are moved into the path below.
        const Vec2 head = points.back();
        // A single value is a point, not a line: only its dot shows.
        if (points.size() > 1) canvas.painter.path(std::move(points), false, {}, {1.3F, scale_color(color, 0.6F)});
        draw_glow_dot(canvas, head, shown < values.size() ? 4.5F : 3.0F, color);
    }
}

void paint_sunflower(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace number_pattern_scenes;
    const float angle = kSunflowerAngles[scene_whole<std::uint64_t>(std::floor(t / 12)) % kSunflowerAngles.size()];
    const Rect content =
        draw_scene_caption(canvas, rect, "Why do sunflowers use 137.5°?", SceneSubtitle{fmt::format("angle: {:.1f}°", angle)});
    const double p = std::fmod(t, 12);
    // Seeds appear over 9.6 of the 12 seconds and the full head then stays for 2.4. At p = 4.8
    // half of them, 350, are drawn.
    const std::size_t seeds =
        scene_whole<std::size_t>(std::floor(std::min(p / 9.6, 1.0) * static_cast<double>(kSunflowerSeeds)));
    const Vec2 center = content.center();
    // The divisor is the square root of kSunflowerSeeds, 700, which puts the last seed just inside
    // 0.46 of the shorter side. Change the two together.
    const float spacing = 0.46F * std::min(content.width(), content.height()) / 26.457514F;
    const float r = std::clamp(0.42F * spacing, 1.2F, 5.0F);
    for (std::size_t i = 0; i < seeds; ++i) {
        const float fi = static_cast<float>(i);
        const float theta = angle * fi * 0.017453292F;
        // A radius that grows with the square root of the index gives each seed the same share of
        // area, so the head is as dense at the rim as near the middle.
        const Vec2 at = center + Vec2{std::cos(theta), std::sin(theta)} * (spacing * std::sqrt(fi));
        const Color color = rainbow(fi / static_cast<float>(kSunflowerSeeds) * 0.85F);
        canvas.painter.circle(at, 1.8F * r, scale_color(color, 0.12F));
        canvas.painter.circle(at, r, color);
    }
}

void paint_chaos_game(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace number_pattern_scenes;
    const std::uint64_t cycle = scene_whole<std::uint64_t>(std::floor(t / 18));
    const ChaosFigure figure = kChaosFigures[cycle % kChaosFigures.size()];
    // At 320 jumps a second the cap is reached after 15.625 seconds, and the finished figure
    // stands until the 18 are over.
    const std::size_t jumps = std::min(scene_whole<std::size_t>(std::floor(std::fmod(t, 18) * 320)), kChaosMaxJumps);
    const Rect content =
        draw_scene_caption(canvas, rect, "What do random jumps draw?", SceneSubtitle{fmt::format("jumps: {}", jumps)});
    const Vec2 middle = content.center() + Vec2{0, 0.04F * content.height()};
    const float radius = 0.46F * std::min(content.width(), content.height());
    std::array<Vec2, 6> corners{};
    for (std::size_t m = 0; m < figure.corners; ++m) {
        // The quarter turn taken off puts the first corner at the top.
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(m) / static_cast<float>(figure.corners) -
                        std::numbers::pi_v<float> / 2;
        corners[m] = middle + Vec2{std::cos(a), std::sin(a)} * radius;
        draw_glow_dot(canvas, corners[m], 4.0F, kCaptionWhite);
    }
    ui_toolkit::MeshShape squares;
    Vec2 p = middle;
    for (std::size_t i = 0; i < jumps; ++i) {
        // Cycles are a million apart and use at most 5000 numbers each, so no two share a counter
        // and a figure gets fresh jumps when it returns.
        const std::uint64_t v = splitmix64(1000000 * cycle + i) % figure.corners;
        p = p + (corners[v] - p) * figure.ratio;
        if (i >= kChaosHiddenJumps)
            add_square(squares, p, 0.8F, rainbow(static_cast<float>(v) / static_cast<float>(figure.corners)));
    }
    // The mesh is still empty during the first nine jumps.
    if (!squares.indices.empty()) canvas.painter.mesh(std::move(squares));
    draw_glow_dot(canvas, p, 3.5F, kCaptionWhite);
}

}  // namespace vorlinth_desktop
