/*
 * Checks the Collatz plot, the sunflower and the chaos game by painting them at chosen times onto
 * a fresh test canvas and reading the shapes back. Expected positions are worked out here from the
 * content rect below the caption, so a change to a layout constant in a scene needs the same
 * change here. Shapes are told apart by type, by radius and by their order in the draw list. Many
 * of the times sit just beside a step or cycle change, to pin down when the picture switches.
 */
#include "vorlinth_desktop/scenes/math/number_pattern_scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "math_scene_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace number_pattern_scenes_test {

using math_scene_probe::circles_of_radius;
using math_scene_probe::content_of;
using math_scene_probe::meshes;
using math_scene_probe::near;
using math_scene_probe::paths;
using math_scene_probe::texts;
using scene_testing::describe_shapes;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Rect kNumberPatternRect{{0, 0}, {480, 320}};

TEST(NumberPatternScenes, CollatzSequencesEndAtTheFirstOneOrAtFourHundredValues) {
    EXPECT_EQ(collatz_sequence(1), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(collatz_sequence(6), (std::vector<std::uint64_t>{6, 3, 10, 5, 16, 8, 4, 2, 1}));
    // Lengths count values, the start and the final 1 included: 27 takes 111 steps and so has 112
    // values. All eight peak at 9232, which the plot test below uses as the top of its log axis.
    const std::pair<std::uint64_t, std::size_t> lengths[] = {{27, 112}, {31, 107}, {41, 110}, {47, 105},
                                                             {54, 113}, {63, 108}, {73, 116}, {97, 119}};
    for (const auto& [start, length] : lengths) {
        const auto values = collatz_sequence(start);
        EXPECT_EQ(values.size(), length) << start;
        EXPECT_EQ(values.back(), 1u) << start;
        EXPECT_EQ(*std::ranges::max_element(values), 9232u) << start;
    }
    // 63,728,127 takes 949 steps to reach 1; the list stops at 400 values.
    const auto long_one = collatz_sequence(63728127);
    EXPECT_EQ(long_one.size(), 400u);
    EXPECT_NE(long_one.back(), 1u);
    EXPECT_EQ(long_one[1], 3u * 63728127 + 1);
    // 0 halves to itself for ever and stops at the cap too.
    EXPECT_EQ(collatz_sequence(0).size(), 400u);
}

TEST(NumberPatternScenes, CollatzShowsOneValueMoreEveryStepAndCountsTheSequencesThatReachedOne) {
    // The painted subtitle is the status, which changes with time; "x" takes its place, so these
    // checks need a content rect that doesn't depend on the subtitle's wording.
    const Rect plot_in = content_of(kNumberPatternRect, "Will they all reach 1? (Collatz)", "x");
    const Rect plot{{plot_in.min.x + 8, plot_in.min.y + 6}, {plot_in.max.x - 8, plot_in.max.y - 6}};
    struct Case {
        double t;
        const char* status;
        std::size_t lines;    // sequences long enough for a polyline
        std::size_t growing;  // 4.5 dots; the rest are 3.0
    };
    // A step lasts 0.35 s and floor(t / 0.35) + 1 values are shown, so 104 steps give 105, the
    // full length of 47 alone. The longest sequence, 97, is complete after 118 steps (41.3 s), and
    // the picture holds until 45.85 s, which is 131 steps. The 0.01 s offsets keep clear of a
    // step's edge, where rounding could choose either side.
    const Case cases[] = {
        {0.0, "reached 1: 0 / 8", 0, 8},
        {0.34, "reached 1: 0 / 8", 0, 8},
        {104 * 0.35 + 0.01, "reached 1: 1 / 8", 8, 7},  // shown 105: 47 is done
        {118 * 0.35 + 0.01, "reached 1: 8 / 8", 8, 0},  // shown 119
        {45.85 - 0.01, "reached 1: 8 / 8", 8, 0},       // the pause at the end
        {45.85 + 0.01, "reached 1: 0 / 8", 0, 8},       // the next cycle starts over
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_collatz(canvas.canvas, kNumberPatternRect, c.t);
        const auto shown = texts(canvas.list);
        ASSERT_EQ(shown.size(), 3u) << c.t;
        EXPECT_EQ(shown[1], c.status) << c.t;
        EXPECT_EQ(shown[2], "1") << c.t;
        // The baseline plus one polyline per sequence of two or more values.
        EXPECT_EQ(paths(canvas.list).size(), 1 + c.lines) << c.t;
        EXPECT_EQ(circles_of_radius(canvas.list, 4.5F).size(), c.growing) << c.t;
        EXPECT_EQ(circles_of_radius(canvas.list, 3.0F).size(), 8 - c.growing) << c.t;
    }

    // At t = 0 every sequence is a dot at its start value on a log axis;
    // the last sequence that ends (97) finishes on the right edge at 1.
    const std::uint64_t starts[] = {27, 31, 41, 47, 54, 63, 73, 97};
    SceneTestCanvas first;
    paint_collatz(first.canvas, kNumberPatternRect, 0.0);
    const auto dots = circles_of_radius(first.list, 4.5F);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(dots[k].fill, rainbow(static_cast<float>(k) * 0.125F)) << k;
        // A value's height is log2(value) / log2(9232) of the plot: 1 lies on the bottom edge,
        // 9232 on the top one, and 27 about 36% of the way up (4.75 / 13.17).
        const float y = plot.max.y - std::log2(static_cast<float>(starts[k])) * plot.height() / std::log2(9232.0F);
        EXPECT_TRUE(near(dots[k].center, {plot.min.x, y})) << k;
    }
    SceneTestCanvas last;
    // 44 s falls in the closing pause, so all eight dots have shrunk to 3.0 and index 7 is 97, the
    // last start.
    paint_collatz(last.canvas, kNumberPatternRect, 44.0);
    EXPECT_TRUE(near(circles_of_radius(last.list, 3.0F)[7].center, {plot.max.x, plot.max.y}, 0.01F));
    EXPECT_EQ(paths(last.list).back().points.size(), 119u);
}

TEST(NumberPatternScenes, TheSunflowerGrowsToSevenHundredSeedsFromTheCentreUnderFourAngles) {
    const Rect content = content_of(kNumberPatternRect, "Why do sunflowers use 137.5°?", "x");
    // 26.457514 is √700. Seed k lies spacing · √k from the centre, so 700 seeds fill a disc of
    // 0.46 times the shorter side.
    const float spacing = 0.46F * std::min(content.width(), content.height()) / 26.457514F;
    const float r = std::clamp(0.42F * spacing, 1.2F, 5.0F);
    // Seeds appear over 9.6 s (350 at 4.8 s), the full head stays until 12 s, and then the next
    // angle starts from none. A seed is two circles, of radius r and 1.8r; r is at least 1.2, so
    // the two differ by 0.96 or more and the radius filter can't mix them up.
    const std::pair<double, std::size_t> growth[] = {{0.0, 0}, {4.8, 350}, {9.6, 700}, {11.99, 700}, {12.0, 0}};
    for (const auto& [t, seeds] : growth) {
        SceneTestCanvas canvas;
        paint_sunflower(canvas.canvas, kNumberPatternRect, t);
        EXPECT_EQ(circles_of_radius(canvas.list, r).size(), seeds) << t;
        EXPECT_EQ(circles_of_radius(canvas.list, 1.8F * r).size(), seeds) << t;
    }
    const std::pair<double, const char*> angles[] = {{1, "angle: 137.5°"},
                                                     {13, "angle: 90.0°"},
                                                     {25, "angle: 137.0°"},
                                                     {37, "angle: 120.5°"},
                                                     {49, "angle: 137.5°"}};
    for (const auto& [t, status] : angles) {
        SceneTestCanvas canvas;
        paint_sunflower(canvas.canvas, kNumberPatternRect, t);
        EXPECT_EQ(texts(canvas.list).back(), status) << t;
    }
    SceneTestCanvas full;
    paint_sunflower(full.canvas, kNumberPatternRect, 10.0);
    const auto seeds = circles_of_radius(full.list, r);
    EXPECT_EQ(seeds.front().center, content.center());
    EXPECT_EQ(seeds.front().fill, rainbow(0));
    // The outermost seed reaches 0.46 of the shorter side.
    const Vec2 out = seeds.back().center - content.center();
    // The last seed is number 699 counted from 0, so it stops 0.07% short of the full 0.46 radius;
    // the 0.2 in the next check allows for that.
    EXPECT_NEAR(std::hypot(out.x, out.y), spacing * std::sqrt(699.0F), 1e-3);
    EXPECT_NEAR(std::hypot(out.x, out.y), 0.46F * std::min(content.width(), content.height()), 0.2F);
}

TEST(NumberPatternScenes, TheChaosGameDrawsItsJumpsAsOneMeshAfterTheFirstNine) {
    const Rect content = content_of(kNumberPatternRect, "What do random jumps draw?", "x");
    struct Case {
        double t;
        std::size_t corners;
        const char* status;
        std::size_t squares;
    };
    // Jumps come at 320 a second, so 0.02 s gives 6 and 5000 is reached at 15.625 s. The first
    // nine are counted but not drawn: 320 jumps leave 311 squares. A figure lasts 18 s.
    const Case cases[] = {
        {0.02, 3, "jumps: 6", 0},             // six jumps, none drawn yet
        {18 + 0.02, 5, "jumps: 6", 0},        // the pentagon's first moments
        {36 + 0.02, 6, "jumps: 6", 0},        // the hexagon's
        {54 + 0.02, 3, "jumps: 6", 0},        // the triangle again
        {1.0, 3, "jumps: 320", 311},          // one second of jumps
        {17.9, 3, "jumps: 5000", 4991},       // capped from 15.625 s on
        {18 + 16.0, 5, "jumps: 5000", 4991},  //
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_chaos_game(canvas.canvas, kNumberPatternRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), c.status) << c.t;
        const auto corners = circles_of_radius(canvas.list, 4.0F);
        ASSERT_EQ(corners.size(), c.corners) << c.t;
        // The first corner sits at the top, R above the lowered centre.
        const Vec2 middle = content.center() + Vec2{0, 0.04F * content.height()};
        const float radius = 0.46F * std::min(content.width(), content.height());
        EXPECT_TRUE(near(corners.front().center, middle - Vec2{0, radius})) << c.t;
        EXPECT_EQ(circles_of_radius(canvas.list, 3.5F).size(), 1u) << c.t;
        // With nothing to draw there must be no mesh at all, not an empty one. Otherwise the
        // squares share a single mesh, with four vertices and six indices (two triangles) apiece.
        const auto drawn = meshes(canvas.list);
        ASSERT_EQ(drawn.size(), c.squares > 0 ? 1u : 0u) << c.t;
        if (c.squares > 0) {
            EXPECT_EQ(drawn[0].positions.size(), 4 * c.squares) << c.t;
            EXPECT_EQ(drawn[0].indices.size(), 6 * c.squares) << c.t;
            // Every square is 1.6 points wide and lies inside the figure.
            EXPECT_NEAR(drawn[0].positions[1].x - drawn[0].positions[0].x, 1.6F, 1e-4);
            // Jump points stay within the corners' circle, but a square's own corner reaches 0.8 ·
            // √2 ≈ 1.13 beyond its centre, hence the extra 1.2.
            for (const auto& p : drawn[0].positions) {
                EXPECT_LE(std::hypot(p.x - middle.x, p.y - middle.y), radius + 1.2F) << c.t;
            }
        }
    }
    // The same time paints the same figure.
    SceneTestCanvas once, again;
    paint_chaos_game(once.canvas, kNumberPatternRect, 7.3);
    paint_chaos_game(again.canvas, kNumberPatternRect, 7.3);
    // The jumps look random, yet they must be repeatable: a generator that ran on from one paint
    // to the next would make the two lists differ.
    EXPECT_EQ(describe_shapes(once.list), describe_shapes(again.list));
}

TEST(NumberPatternScenes, AChaosGameWithoutHeightKeepsEveryJumpOnTheCentre) {
    // Zero height makes the figure's radius 0.46 · min(width, 0) = 0, so corners and jumps fall on
    // the centre. The squares keep their size, which leaves each vertex 0.8 from the centre on
    // both axes.
    const Rect flat =
        math_scene_probe::rect_with_content_height(kNumberPatternRect, "What do random jumps draw?", true, 0);
    const Rect content = content_of(flat, "What do random jumps draw?", "x");
    ASSERT_EQ(content.height(), 0);
    SceneTestCanvas canvas;
    paint_chaos_game(canvas.canvas, flat, 10.0);
    for (const auto& corner : circles_of_radius(canvas.list, 4.0F))
        EXPECT_EQ(corner.center, content.center());
    const auto drawn = meshes(canvas.list);
    ASSERT_EQ(drawn.size(), 1u);
    for (const auto& p : drawn[0].positions) {
        EXPECT_NEAR(std::abs(p.x - content.center().x), 0.8F, 1e-4);
        EXPECT_NEAR(std::abs(p.y - content.center().y), 0.8F, 1e-4);
    }
    EXPECT_EQ(circles_of_radius(canvas.list, 3.5F).front().center, content.center());
}

TEST(NumberPatternScenes, TheMathSceneDispatchReachesTheNumberPatterns) {
    const std::pair<std::uint8_t, const char*> kinds[] = {{18, "Will they all reach 1? (Collatz)"},
                                                          {19, "Why do sunflowers use 137.5°?"},
                                                          {25, "What do random jumps draw?"}};
    // The title is the first text these scenes paint, so it shows which painter the kind number
    // reached.
    for (const auto& [kind, title] : kinds) {
        SceneTestCanvas canvas;
        paint_math_scene(canvas.canvas, kNumberPatternRect, kind, 3.0);
        ASSERT_FALSE(texts(canvas.list).empty()) << int(kind);
        EXPECT_EQ(texts(canvas.list).front(), title) << int(kind);
    }
}

}  // namespace number_pattern_scenes_test
}  // namespace vorlinth_desktop
