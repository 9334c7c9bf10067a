/*
 * Paints two animated scenes, a turning four-dimensional cube and a Koch snowflake that grows in
 * steps. Both work out their whole picture from the time t and the given rect and keep nothing
 * between calls, so no frame depends on an earlier one. Each draws its caption first and fits its
 * figure into the rect that call returns. Lines are stroked twice, wide and faint before thin and
 * bright.
 */
#include "vorlinth_desktop/scenes/math/geometry_scenes.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <vector>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace geometry_scenes {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// x, y, z and w: pink, gold, cyan and lavender.
constexpr std::array<Color, 4> kTesseractAxisColors{RAINBOW[0], RAINBOW[2], RAINBOW[4], RAINBOW[6]};
constexpr std::size_t kKochSteps = 6;
constexpr double kKochStepSeconds = 2.5;

// The cast drops the fraction, so adding 0.5 first rounds to the nearest whole: 255 at 0.85 is
// 216.75 and becomes 217. Keep k between 0 and 1, since a result past 255 does not fit the byte.
std::uint8_t tesseract_scaled_byte(std::uint8_t byte, float k) {
    return static_cast<std::uint8_t>(static_cast<float>(byte) * k + 0.5F);
}

// The axis colour's red, green and blue scaled, with an alpha of its own.
Color tesseract_edge_color(Color axis, float k, std::uint8_t alpha) {
    return {tesseract_scaled_byte(axis.r, k), tesseract_scaled_byte(axis.g, k), tesseract_scaled_byte(axis.b, k),
            alpha};
}

// Every edge becomes four, its middle third raised to a peak on its right
// (outward on the clockwise screen triangle).
std::vector<Vec2> koch_step(const std::vector<Vec2>& points) {
    std::vector<Vec2> next;
    next.reserve(points.size() * 4);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        // The remainder joins the last point to the first, so the input must not repeat its first
        // point at the end.
        const Vec2 q = points[(i + 1) % points.size()];
        const Vec2 d = (q - p) / 3.0F;
        next.push_back(p);
        next.push_back(p + d);
        // The peak stands over the edge's midpoint, and 0.866 is the height of an equilateral
        // triangle of side 1. From (0, 0) to (3, 0), d is (1, 0) and the peak lands at (1.5,
        // -0.866). Points given in the opposite order would turn the peaks inward.
        next.push_back(p + d * 1.5F + Vec2{d.y, -d.x} * 0.866F);
        next.push_back(p + d * 2.0F);
    }
    return next;
}

}  // namespace geometry_scenes

void paint_tesseract(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace geometry_scenes;
    const Rect content = draw_scene_caption(canvas, rect, "What does a 4D cube look like?",
                                            SceneSubtitle{"16 vertices · 32 edges"});
    const Vec2 center = content.center();
    const float size = 0.66F * std::min(content.width(), content.height());
    const auto time = static_cast<float>(t);
    const float a1 = 0.55F * time, a2 = 0.35F * time, a3 = 0.25F * time;

    struct Projected {
        Vec2 at;
        float w;
    };
    std::array<Projected, 16> vertices{};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // The four low bits of i give the signs of x, y, z and w: vertex 5, binary 0101, is (1,
        // -1, 1, -1).
        const auto coordinate = [i](std::size_t bit) { return (i >> bit) & 1U ? 1.0F : -1.0F; };
        const float x = coordinate(0), y = coordinate(1), z = coordinate(2), w = coordinate(3);
        const float x1 = x * std::cos(a1) - w * std::sin(a1);
        const float w1 = x * std::sin(a1) + w * std::cos(a1);
        const float y1 = y * std::cos(a2) - z * std::sin(a2);
        const float z1 = y * std::sin(a2) + z * std::cos(a2);
        const float x2 = x1 * std::cos(a3) - y1 * std::sin(a3);
        const float y2 = x1 * std::sin(a3) + y1 * std::cos(a3);
        // Two perspective divisions, from four dimensions to three and then to two. The rotations
        // keep w1 and z1 within 1.42 of zero, so the first divisor stays above 1.5 and the second
        // above 2. Check both again before changing the distances 3.0 and 4.2.
        const float k4 = 2.2F / (3.0F - w1);
        const float k3 = 2.6F / (4.2F - z1 * k4);
        vertices[i] = {center + Vec2{x2 * k4, y2 * k4} * (k3 * size * 0.5F), w1};
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (std::size_t axis = 0; axis < 4; ++axis) {
            // Flipping one bit leads to a neighbour along that axis. Each edge is met from both
            // ends and drawn from the lower index, which leaves 16 * 4 / 2 = 32: vertex 5 draws
            // its edge to 7 but skips the one to 4.
            const std::size_t j = i ^ (std::size_t{1} << axis);
            if (i >= j) continue;
            const Color color = kTesseractAxisColors[axis];
            canvas.painter.line(vertices[i].at, vertices[j].at, {3.0F, tesseract_edge_color(color, 0.12F, 31)});
            canvas.painter.line(vertices[i].at, vertices[j].at, {1.3F, tesseract_edge_color(color, 0.85F, 217)});
        }
    }
    // Vertices nearer in the fourth dimension are larger.
    for (const auto& vertex : vertices)
        draw_glow_dot(canvas, vertex.at, (vertex.w + 1.0F) * 1.2F + 2.5F, kCaptionWhite);
}

void paint_koch_snowflake(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    using namespace geometry_scenes;
    // At t = 6 this is step 2. Each step has four times the points of the one before, from 3 at
    // step 0 to 3072 at step 5, so a higher kKochSteps soon gets costly.
    const std::uint64_t step = scene_whole<std::uint64_t>(std::floor(t / kKochStepSeconds)) % kKochSteps;
    const float factor = std::pow(4.0F / 3.0F, static_cast<float>(step));
    const Rect content = draw_scene_caption(canvas, rect, "Finite area, infinite edge?",
                                            SceneSubtitle{fmt::format("step {}: edge × {:.2f}", step, factor)});
    const Vec2 middle = content.center() + Vec2{0, 0.05F * content.height()};
    const float radius = 0.42F * std::min(content.width(), content.height());
    std::vector<Vec2> outline{{middle.x, middle.y - radius},
                              {middle.x + 0.8660254F * radius, middle.y + 0.5F * radius},
                              {middle.x - 0.8660254F * radius, middle.y + 0.5F * radius}};
    for (std::uint64_t i = 0; i < step; ++i)
        outline = koch_step(outline);
    // The closing point may be added only after the last koch_step, which would otherwise see an
    // edge of no length.
    outline.push_back(outline.front());
    const auto phase = static_cast<float>(std::fmod(t, kKochStepSeconds) / kKochStepSeconds);
    canvas.painter.path(outline, false, {}, {6.0F, {6, 18, 19, 20}});
    canvas.painter.path(std::move(outline), false, {}, {1.6F, lerp_color(RAINBOW[4], RAINBOW[6], phase)});
}

}  // namespace vorlinth_desktop
