/*
 * Checks the fractal scenes at three levels: the dragon curve's bare points, the layers its cycle
 * shows at a given time, and the shapes and texts of whole painted scenes, growing triangles
 * included. The painting tests pass a fixed rect, a time and the classic theme, then read back the
 * draw list recorded by the test canvas. Time is an argument, so a case can pick an exact moment
 * of the animation.
 */
#include "vorlinth_desktop/scenes/fractal_scenes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "classic_scene_testing.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::classic_green;
using scene_testing::find_text;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::CircleShape;
using ui_toolkit::PathShape;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The size check returns from this helper alone, so the calling test goes on; it keeps the loop
// from reading past `want`.
void fractal_expect_points(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << i;
    }
}

TEST(DragonCurve, ZeroFoldsCountAsOneAndHalfOpenTracesBack) {
    for (const float progress : {0.0F, 0.4F, 1.0F}) {
        for (const float start : {0.0F, 1.0F}) {
            const auto one = dragon_curve(1, progress, start);
            EXPECT_EQ(dragon_curve(0, progress, start), one);
            EXPECT_EQ(one.size(), 3u);
        }
    }
    // The progress opens the newest fold: at 0 the second segment lies back on the first, at 1 it
    // stands at a right angle to it.
    fractal_expect_points(dragon_curve(1, 0, 0), {{0, 0}, {1, 0}, {0, 0}});
    fractal_expect_points(dragon_curve(1, 1, 0), {{0, 0}, {1, 0}, {1, 1}});
    fractal_expect_points(dragon_curve(2, 1, 0), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}});
    // The first fold stays open while the second is closed, so the last two segments run back from
    // (1, 1) through (1, 0) to the origin.
    fractal_expect_points(dragon_curve(2, 0, 0), {{0, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}});
    // Progress outside 0 .. 1 is held to it; the start turns the whole curve.
    EXPECT_EQ(dragon_curve(2, 7, 0), dragon_curve(2, 1, 0));
    // A quarter turn takes (x, y) to (−y, x), so (1, 1) becomes (−1, 1) and the end point (0, 2)
    // becomes (−2, 0).
    fractal_expect_points(dragon_curve(2, 1, std::numbers::pi_v<float> / 2),
                          {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-2, 0}});
    // Each fold doubles the segments, and a curve has one point more than it has segments: 2^13 +
    // 1 = 8193. 99 folds are held to 20, which bounds the size at 2^20 + 1 points.
    EXPECT_EQ(dragon_curve(13, 1, 0).size(), 8193u);
    EXPECT_EQ(dragon_curve(99, 1, 0).size(), (1u << 20) + 1);
}

TEST(DragonScene, TheCycleFoldsOneDragonThenFourAndBack) {
    // Two layers in a row are a cross-fade, with alphas of 0.5 each half way through. The last row
    // adds 27.5 to the time 16 and expects the same layer, so the whole cycle repeats after 27.5
    // seconds.
    const struct {
        double t;
        std::vector<DragonLayer> layers;
    } cases[] = {
        {0, {{1, 1, 0, 1}}},
        {1.2 + 0.12 + 0.45, {{1, 2, 0.5F, 1}}},  // half way through the second fold's opening
        {16, {{1, 13, 1, 1}}},
        {17.9, {{1, 13, 1, 0.5F}, {4, 9, 1, 0.5F}}},
        {18.4 + 0.08, {{4, 9, 1, 1}}},
        {18.4 + 1.18, {{4, 8, 0.5F, 1}}},  // the second unfolding half done
        {26, {{4, 1, 0, 1}}},
        {27, {{4, 1, 0, 0.5F}, {1, 1, 0, 0.5F}}},
        {27.5 + 16, {{1, 13, 1, 1}}},
    };
    for (const auto& c : cases) {
        const auto layers = dragon_layers(c.t);
        ASSERT_EQ(layers.size(), c.layers.size()) << c.t;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            EXPECT_EQ(layers[i].copies, c.layers[i].copies) << c.t;
            EXPECT_EQ(layers[i].folds, c.layers[i].folds) << c.t;
            EXPECT_NEAR(layers[i].progress, c.layers[i].progress, 1e-4) << c.t;
            EXPECT_NEAR(layers[i].alpha, c.layers[i].alpha, 1e-4) << c.t;
        }
    }
}

TEST(DragonScene, CaptionsFollowTheStrongestLayer) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {640, 480}};
    const auto captions = [&](double t) {
        SceneTestCanvas canvas;
        paint_dragon_scene(canvas.canvas, rect, t, theme);
        const auto texts = painted_texts(canvas.list);
        EXPECT_EQ(texts.size(), 3u);
        return std::pair{texts.at(1).text, texts.at(2).text};
    };
    // The first text is the layer's folds, the second its copies times 2^folds: 1 × 2^13 = 8192, 4
    // × 2^9 = 2048 and 4 × 2^1 = 8.
    EXPECT_EQ(captions(16), (std::pair<std::string, std::string>{"13", "8192 SEG"}));
    EXPECT_EQ(captions(17.9), (std::pair<std::string, std::string>{"13", "8192 SEG"})) << "a tie goes to the first";
    EXPECT_EQ(captions(18.2), (std::pair<std::string, std::string>{"9", "2048 SEG"}));
    EXPECT_EQ(captions(26), (std::pair<std::string, std::string>{"1", "8 SEG"}));
    SceneTestCanvas canvas;
    paint_dragon_scene(canvas.canvas, rect, 16, theme);
    const auto folds = find_text(canvas.list, "FOLDS");
    ASSERT_TRUE(folds);
    EXPECT_FLOAT_EQ(folds->pos.x + folds->size.x / 2, 320);
    EXPECT_FLOAT_EQ(folds->pos.y, 12);
    EXPECT_EQ(folds->color, lerp_color(theme.colors[6], theme.colors[2], 0.6F));
    const auto segments = find_text(canvas.list, "8192 SEG");
    EXPECT_FLOAT_EQ(segments->pos.x + segments->size.x, 628);
    EXPECT_FLOAT_EQ(segments->pos.y + segments->size.y, 470);
}

TEST(DragonScene, ThirteenFoldsGoOutInFortyEightPiecesShadingAlongTheColours) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    paint_dragon_scene(canvas.canvas, {{0, 0}, {640, 480}}, 16, theme);
    const auto paths = painted<PathShape>(canvas.list);
    ASSERT_EQ(paths.size(), 48u);
    // 8,192 segments in pieces of 171 points sharing their ends; no corner
    // rounding at this size.
    std::size_t points = 0;
    // Neighbouring pieces repeat their shared point, hence the minus one. 8192 / 48 rounds up to
    // 171, so 47 pieces hold 8037 segments and the last one the remaining 155.
    for (const auto& path : paths)
        points += path.points.size() - 1;
    EXPECT_EQ(points, 8192u);
    EXPECT_EQ(paths[0].points.size(), 171u + 1u);
    EXPECT_EQ(paths[1].points.front(), paths[0].points.back());
    // The piece's index over 48, times three, walks the colours 1, 3, 2, 4: 16 gives exactly 1, 32
    // gives 2, and 47 gives 2.9375, which is 0.9375 of the way from colour 2 to colour 4.
    EXPECT_EQ(paths[0].stroke.color, theme.colors[1]);
    EXPECT_EQ(paths[16].stroke.color, theme.colors[3]) << "a third of the way: the second colour";
    EXPECT_EQ(paths[32].stroke.color, theme.colors[2]);
    EXPECT_EQ(paths[47].stroke.color, lerp_color(theme.colors[2], theme.colors[4], 0.9375F));
    // The figure fits the box (20, 64) – (620, 454) and stands centred in it.
    float lo_x = 1e9F, hi_x = -1e9F, lo_y = 1e9F, hi_y = -1e9F;
    for (const auto& path : paths) {
        for (const Vec2 p : path.points) {
            lo_x = std::min(lo_x, p.x);
            hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y);
            hi_y = std::max(hi_y, p.y);
        }
    }
    EXPECT_GE(lo_x, 20 - 1e-3);
    EXPECT_LE(hi_x, 620 + 1e-3);
    EXPECT_GE(lo_y, 64 - 1e-3);
    EXPECT_LE(hi_y, 454 + 1e-3);
    EXPECT_NEAR((lo_x + hi_x) / 2, 320, 1e-2);
    EXPECT_NEAR((lo_y + hi_y) / 2, 259, 1e-2);
    // The box is 600 by 390, so one axis has to reach 390; this shows that the figure is scaled up
    // to the box and not merely kept inside.
    EXPECT_TRUE(std::abs((hi_x - lo_x) - 390) < 1e-2 || std::abs((hi_y - lo_y) - 390) < 1e-2);
}

TEST(DragonScene, FourDragonsOfOneFoldMeetAtTheCentreDot) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    paint_dragon_scene(canvas.canvas, {{0, 0}, {640, 480}}, 26, theme);
    // Each copy: three points rounded to six, in five pieces of two colours.
    const auto paths = painted<PathShape>(canvas.list);
    EXPECT_EQ(paths.size(), 4u * 5u);
    EXPECT_EQ(paths[0].stroke.color, theme.colors[1]);
    EXPECT_EQ(paths[5].stroke.color, theme.colors[3]);
    // The figure spans two units (−1 … 1), so a unit is 195 points: the
    // stroke is held to 18.
    EXPECT_FLOAT_EQ(paths[0].stroke.width, 18);
    const auto circles = painted<CircleShape>(canvas.list);
    // Two end circles for each copy, and the dot. The dot is painted last, over the ends that meet
    // there, so `back` finds it.
    ASSERT_EQ(circles.size(), 4u * 2u + 1u);
    const CircleShape& dot = circles.back();
    EXPECT_NEAR(dot.center.x, 320, 1e-3);
    EXPECT_NEAR(dot.center.y, 259, 1e-3);
    EXPECT_FLOAT_EQ(dot.radius, 0.6F * 18);
    EXPECT_EQ(dot.fill, theme.colors[3]);
    // Round ends: the first and the last colour of each copy.
    EXPECT_EQ(circles[0].fill, theme.colors[1]);
    EXPECT_EQ(circles[1].fill, lerp_color(theme.colors[1], theme.colors[3], 0.35F));
    EXPECT_FLOAT_EQ(circles[0].radius, 9);
}

TEST(DragonScene, ASingleSegmentIsScaledToTheBoxAndItsStrokeHeldToEighteen) {
    const auto theme = classic_green();
    // At t = 0 the dragon has one fold, not yet opened: one unit out and back.
    for (const auto& [rect, width] :
         {std::pair{Rect{{0, 0}, {400, 300}}, 18.0F}, std::pair{Rect{{0, 0}, {100, 100}}, 4.2F},
          std::pair{Rect{{0, 0}, {60, 92}}, 1.0F}}) {
        SceneTestCanvas canvas;
        paint_dragon_scene(canvas.canvas, rect, 0, theme);
        const auto paths = painted<PathShape>(canvas.list);
        ASSERT_FALSE(paths.empty());
        EXPECT_NEAR(paths[0].stroke.width, width, 1e-4) << rect.width();
        // Round ends only from a width of 3.
        EXPECT_EQ(painted<CircleShape>(canvas.list).size(), width >= 3 ? 2u : 0u) << rect.width();
    }
}

TEST(SierpinskiScene, EachLevelGrowsFromTheCentroidsInItsFirstHalf) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {400, 300}};
    const auto paint = [&](double t) {
        SceneTestCanvas canvas;
        paint_sierpinski_scene(canvas.canvas, rect, t, theme);
        return std::pair{painted<PathShape>(canvas.list), painted_texts(canvas.list)};
    };
    // The base: side (300 − 60)·2/√3, height 240, standing on y = 270.
    const float side = 240 * 2 / std::numbers::sqrt3_v<float>;
    const Vec2 a{200 - side / 2, 270}, b{200 + side / 2, 270}, c{200, 30};
    // The corners' mean is (200, 190). At time 0 all three points lie on it, so the triangle has
    // no area yet but is painted all the same.
    const Vec2 g = (a + b + c) / 3;
    const auto [start, start_texts] = paint(0);
    ASSERT_EQ(start.size(), 1u);
    fractal_expect_points(start[0].points, {g, g, g});
    EXPECT_TRUE(start[0].closed);
    EXPECT_EQ(start[0].fill, scale_color(theme.colors[1], 0.55F));
    EXPECT_EQ(start[0].stroke, (ui_toolkit::Stroke{1, scale_color(theme.colors[2], 0.7F)}));
    EXPECT_EQ(start_texts.at(0).text, "DEPTH 0 · 1 COPIES");

    const auto [full, full_texts] = paint(0.7);
    ASSERT_EQ(full.size(), 1u);
    // A level lasts 1.4 seconds and has its full size at 0.7. Floats near 300 are about 3e-5
    // apart, so the comparison allows 1e-3 here instead of the helper's 1e-5.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(full[0].points[i].x, (std::array{a, b, c})[i].x, 1e-3);
        EXPECT_NEAR(full[0].points[i].y, (std::array{a, b, c})[i].y, 1e-3);
    }

    const auto [one, one_texts] = paint(1.4);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one_texts.at(0).text, "DEPTH 1 · 3 COPIES");
    // Collapsed on the three corner triangles' centroids.
    const Vec2 first = (a + (a + b) * 0.5F + (c + a) * 0.5F) / 3;
    EXPECT_NEAR(one[0].points[0].x, first.x, 1e-3);
    EXPECT_NEAR(one[0].points[2].y, first.y, 1e-3);
    // The fill shades by position in the list: the third of three triangles lies 2/3 of the way
    // from colour 1 to colour 3.
    EXPECT_EQ(one[2].fill, scale_color(lerp_color(theme.colors[1], theme.colors[3], 2.0F / 3), 0.55F));
}

TEST(SierpinskiScene, DepthSevenDrawsTwoThousandOneHundredEightySevenTrianglesThenStartsOver) {
    const auto theme = classic_green();
    SceneTestCanvas deepest;
    // Level 7 starts at 9.8 seconds and is fully grown one second later, with 3^7 = 2187
    // triangles. A level 8 would start at 11.2, but there the scene is back at the single
    // triangle.
    paint_sierpinski_scene(deepest.canvas, {{0, 0}, {400, 300}}, 7 * 1.4 + 1, theme);
    EXPECT_EQ(painted<PathShape>(deepest.list).size(), 2187u);
    EXPECT_TRUE(find_text(deepest.list, "DEPTH 7 · 2187 COPIES"));
    SceneTestCanvas over;
    paint_sierpinski_scene(over.canvas, {{0, 0}, {400, 300}}, 8 * 1.4 + 1, theme);
    EXPECT_EQ(painted<PathShape>(over.list).size(), 1u);
    EXPECT_EQ(sierpinski_subdivide({{0, 0}, {4, 0}, {2, 4}}, 2).size(), 9u);
}

}  // namespace
}  // namespace vorlinth_desktop
