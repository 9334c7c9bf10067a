#include "vorlinth_desktop/scenes/math/geometry_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "math_scene_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace geometry_scenes_test {

using math_scene_probe::circles;
using math_scene_probe::circles_of_radius;
using math_scene_probe::content_of;
using math_scene_probe::near;
using math_scene_probe::paths;
using math_scene_probe::paths_of_width;
using math_scene_probe::texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Rect kGeometryRect{{20, 10}, {620, 410}};

TEST(GeometryScenes, TheTesseractAtRestIsACubeInsideACube) {
    const Rect content = content_of(kGeometryRect, "What does a 4D cube look like?", "x");
    const float size = 0.66F * std::min(content.width(), content.height());
    SceneTestCanvas canvas;
    paint_tesseract(canvas.canvas, kGeometryRect, 0.0);
    EXPECT_EQ(texts(canvas.list),
              (std::vector<std::string>{"What does a 4D cube look like?", "16 vertices · 32 edges"}));

    // Vertex cores: the eight of w = +1 at radius 4.9, the eight of w = -1 at 2.5.
    const auto outer = circles_of_radius(canvas.list, 4.9F);
    const auto inner = circles_of_radius(canvas.list, 2.5F);
    ASSERT_EQ(outer.size(), 8u);
    ASSERT_EQ(inner.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(outer[i].fill, kCaptionWhite);
        // Vertex i (w = -1) and i + 8 (w = +1) share x, y and z.
        const float x = (i & 1U) ? 1.0F : -1.0F, y = (i & 2U) ? 1.0F : -1.0F, z = (i & 4U) ? 1.0F : -1.0F;
        for (const auto& [k4, dot] : {std::pair{0.55F, inner[i]}, std::pair{1.1F, outer[i]}}) {
            const float k3 = 2.6F / (4.2F - z * k4);
            EXPECT_TRUE(near(dot.center, content.center() + Vec2{x * k4, y * k4} * (k3 * size * 0.5F))) << i;
        }
    }

    // 32 edges, each a faint wide line under a bright narrow one in its
    // axis colour: 8 of each axis.
    const auto wide = paths_of_width(canvas.list, 3.0F);
    const auto narrow = paths_of_width(canvas.list, 1.3F);
    ASSERT_EQ(wide.size(), 32u);
    ASSERT_EQ(narrow.size(), 32u);
    const std::pair<Color, Color> axis_colors[] = {
        {{31, 13, 22, 31}, {217, 94, 154, 217}},   // x, pink
        {{31, 25, 8, 31}, {217, 179, 54, 217}},    // y, gold
        {{9, 27, 28, 31}, {67, 190, 197, 217}},    // z, cyan
        {{22, 17, 31, 31}, {157, 119, 217, 217}},  // w, lavender
    };
    for (const auto& [faint, bright] : axis_colors) {
        EXPECT_EQ(std::ranges::count_if(wide, [&](const auto& p) { return p.stroke.color == faint; }), 8);
        EXPECT_EQ(std::ranges::count_if(narrow, [&](const auto& p) { return p.stroke.color == bright; }), 8);
    }
    // Painted in pairs, the wide line first.
    const auto all = paths(canvas.list);
    for (std::size_t i = 0; i < all.size(); i += 2) {
        EXPECT_EQ(all[i].stroke.width, 3.0F);
        EXPECT_EQ(all[i].points, all[i + 1].points);
    }
}

TEST(GeometryScenes, TheTesseractTurnsAndItsVertexSizesFollowTheFourthDimension) {
    SceneTestCanvas later;
    paint_tesseract(later.canvas, kGeometryRect, 3.0);
    // Every vertex is a glow dot of 4 circles; the cores' radii are
    // (w + 1)·1.2 + 2.5 with the turned w within ±√2, no longer just two sizes.
    const auto all = circles(later.list);
    ASSERT_EQ(all.size(), 64u);
    std::set<float> cores;
    for (std::size_t i = 2; i < all.size(); i += 4) {
        EXPECT_GE(all[i].radius, (1 - std::sqrt(2.0F)) * 1.2F + 2.5F - 1e-4F);
        EXPECT_LE(all[i].radius, (1 + std::sqrt(2.0F)) * 1.2F + 2.5F + 1e-4F);
        cores.insert(std::round(all[i].radius * 100));
    }
    EXPECT_GT(cores.size(), 2u);
    SceneTestCanvas rest;
    paint_tesseract(rest.canvas, kGeometryRect, 0.0);
    EXPECT_NE(paths(later.list)[1].points, paths(rest.list)[1].points);
}

TEST(GeometryScenes, TheSnowflakeGainsAStepEveryTwoAndAHalfSeconds) {
    struct Case {
        double t;
        const char* status;
        std::size_t points;  // with the closing point
    };
    const Case cases[] = {
        {0.0, "step 0: edge × 1.00", 4},   {2.5, "step 1: edge × 1.33", 13},   {5.1, "step 2: edge × 1.78", 49},
        {7.6, "step 3: edge × 2.37", 193}, {10.0, "step 4: edge × 3.16", 769}, {14.9, "step 5: edge × 4.21", 3073},
        {15.0, "step 0: edge × 1.00", 4},
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_koch_snowflake(canvas.canvas, kGeometryRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), c.status) << c.t;
        const auto outline = paths(canvas.list);
        ASSERT_EQ(outline.size(), 2u) << c.t;
        EXPECT_EQ(outline[0].points.size(), c.points) << c.t;
        EXPECT_EQ(outline[0].points.front(), outline[0].points.back()) << c.t;
        EXPECT_EQ(outline[0].points, outline[1].points) << c.t;
        EXPECT_EQ(outline[0].stroke, (ui_toolkit::Stroke{6.0F, {6, 18, 19, 20}})) << c.t;
        EXPECT_EQ(outline[1].stroke.width, 1.6F) << c.t;
    }
}

TEST(GeometryScenes, TheSnowflakeStartsFromItsTriangleAndRaisesEveryPeakOutward) {
    const Rect content = content_of(kGeometryRect, "Finite area, infinite edge?", "x");
    const Vec2 middle = content.center() + Vec2{0, 0.05F * content.height()};
    const float radius = 0.42F * std::min(content.width(), content.height());
    SceneTestCanvas zero;
    paint_koch_snowflake(zero.canvas, kGeometryRect, 0.0);
    const auto triangle = paths(zero.list)[0].points;
    EXPECT_EQ(triangle[0], (Vec2{middle.x, middle.y - radius}));
    EXPECT_EQ(triangle[1], (Vec2{middle.x + 0.8660254F * radius, middle.y + 0.5F * radius}));
    EXPECT_EQ(triangle[2], (Vec2{middle.x - 0.8660254F * radius, middle.y + 0.5F * radius}));

    // Step 1: every peak (every fourth point from the third) lies further
    // from the middle than the edge's thirds beside it.
    SceneTestCanvas one;
    paint_koch_snowflake(one.canvas, kGeometryRect, 3.0);
    const auto star = paths(one.list)[0].points;
    const auto distance = [&](Vec2 p) { return std::hypot(p.x - middle.x, p.y - middle.y); };
    for (std::size_t i = 2; i < 12; i += 4) {
        EXPECT_GT(distance(star[i]), distance(star[i - 1]) + radius / 6) << i;
        EXPECT_GT(distance(star[i]), distance(star[i + 1]) + radius / 6) << i;
    }
    // The bottom edge's peak points down, away from the top vertex.
    EXPECT_GT(star[6].y, middle.y + 0.5F * radius);
}

TEST(GeometryScenes, TheSnowflakeShiftsFromCyanTowardsLavenderWithinAStep) {
    const std::pair<double, Color> colors[] = {
        {0.0, RAINBOW[4]},
        {1.25, lerp_color(RAINBOW[4], RAINBOW[6], 0.5F)},
        {2.4999, lerp_color(RAINBOW[4], RAINBOW[6], 0.99996F)},
        {2.5, RAINBOW[4]},
    };
    for (const auto& [t, color] : colors) {
        SceneTestCanvas canvas;
        paint_koch_snowflake(canvas.canvas, kGeometryRect, t);
        EXPECT_EQ(paths(canvas.list)[1].stroke.color, color) << t;
    }
    EXPECT_EQ(lerp_color(RAINBOW[4], RAINBOW[6], 0.5F), (Color{132, 182, 244, 255}));
}

}  // namespace geometry_scenes_test
}  // namespace vorlinth_desktop
