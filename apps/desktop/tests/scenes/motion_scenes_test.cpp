/*
 * Paints the tunnel and pendulum scenes into a recording canvas and checks the recorded paths and
 * circles against values computed by hand. Shapes are found by type and then by index, so the
 * tests also fix the drawing order: rings before rays, a glow before its bob, the axis before the
 * tracks and the wave last. Repeats are tested by painting again one period later, with small
 * tolerances for rounding.
 */
#include "vorlinth_desktop/scenes/motion_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "classic_scene_testing.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::classic_green;
using scene_testing::painted;
using scene_testing::SceneTestCanvas;
using ui_toolkit::CircleShape;
using ui_toolkit::PathShape;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The 14 rings are spread evenly over u, which at time 0 makes ring 7 exactly 0.5. The four rays
// follow the rings in the list, from index 14 on.
TEST(TunnelScene, AtTheStartRingZeroIsCollapsedAndRingSevenHalfWayOut) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {800, 400}};
    SceneTestCanvas canvas;
    paint_tunnel_scene(canvas.canvas, rect, 0, theme);
    const auto paths = painted<PathShape>(canvas.list);
    ASSERT_EQ(paths.size(), 14u + 4u);
    // Ring 0: u = 0, all corners at the centre, a colour that does not show
    // and so no stroke.
    for (const Vec2 p : paths[0].points)
        EXPECT_EQ(p, (Vec2{400, 200}));
    EXPECT_EQ(paths[0].stroke, (ui_toolkit::Stroke{0, {}}));
    // Ring 7: u = 0.5, an eighth of the rect, turned by 0.04·sin(1).
    const auto& ring = paths[7];
    ASSERT_EQ(ring.points.size(), 5u);
    EXPECT_FALSE(ring.closed);
    EXPECT_EQ(ring.points.front(), ring.points.back());
    const float theta = 0.04F * std::sin(1.0F);
    // Corner 0 is the top left one: 50 left and 25 up before the turn. Turned by about 0.0337
    // radians it lands near (350.87, 173.33).
    const float dx = -400 * 0.125F, dy = -200 * 0.125F;
    EXPECT_NEAR(ring.points[0].x, 400 + dx * std::cos(theta) - dy * std::sin(theta), 1e-3);
    EXPECT_NEAR(ring.points[0].y, 200 + dx * std::sin(theta) + dy * std::cos(theta), 1e-3);
    EXPECT_FLOAT_EQ(ring.stroke.width, 1.75F);
    EXPECT_EQ(ring.stroke.color, scale_color(theme.colors[1], 0.45F));
    // The four rays to the corners in the dim colour.
    EXPECT_EQ(paths[14].points, (std::vector<Vec2>{{400, 200}, {0, 0}}));
    EXPECT_EQ(paths[16].points, (std::vector<Vec2>{{400, 200}, {800, 400}}));
    EXPECT_EQ(paths[17].stroke, (ui_toolkit::Stroke{1, theme.colors[6]}));
    // Rings return every 4 seconds.
    SceneTestCanvas later;
    paint_tunnel_scene(later.canvas, rect, 4, theme);
    // The stroke width stands in for u here: ring 7 has it again when u is back at 0.5.
    EXPECT_NEAR(painted<PathShape>(later.list)[7].stroke.width, 1.75F, 1e-4);
}

// A bearing is a whole number of hundredths from 0 to 6.27 radians, just under a full turn, and a
// depth is in thousandths from 0 to 0.999. Both come from a hash of fixed numbers, so the sky is
// the same on every run.
TEST(TunnelScene, StarsTakeTheirBearingAndDepthFromTheHash) {
    const auto theme = classic_green();
    const TunnelStar star = tunnel_star(0);
    EXPECT_FLOAT_EQ(star.bearing, static_cast<float>(splitmix64(0) % 628) / 100);
    EXPECT_DOUBLE_EQ(star.start_depth, static_cast<double>(splitmix64(999) % 1000) / 1000);
    const Rect rect{{0, 0}, {800, 600}};  // half diagonal 500
    SceneTestCanvas canvas;
    paint_tunnel_scene(canvas.canvas, rect, 0, theme);
    const auto stars = painted<CircleShape>(canvas.list);
    ASSERT_EQ(stars.size(), 60u);
    const auto z = static_cast<float>(star.start_depth);
    // The distance from the centre grows with the square of the depth, the radius linearly. A star
    // at depth 0.5 would be 125 points out with a radius of 1.5.
    EXPECT_NEAR(stars[0].center.x, 400 + 500 * z * z * std::cos(star.bearing), 1e-3);
    EXPECT_NEAR(stars[0].center.y, 300 + 500 * z * z * std::sin(star.bearing), 1e-3);
    EXPECT_FLOAT_EQ(stars[0].radius, 0.6F + 1.8F * z);
    EXPECT_EQ(stars[0].fill, scale_color(theme.colors[3], z));
    // Each star's path repeats every 1/0.35 s.
    SceneTestCanvas again;
    paint_tunnel_scene(again.canvas, rect, 1 / 0.35, theme);
    EXPECT_NEAR(painted<CircleShape>(again.list)[0].radius, stars[0].radius, 1e-4);
}

TEST(PendulumScene, LinedUpAtTheStartAndSpreadInTheMiddleOfTheCycle) {
    const auto theme = classic_green();
    // The pitch is (height − 52) / 24, one row per pendulum: 480 / 24 = 20.
    const Rect rect{{0, 0}, {500, 532}};  // pitch 20, bob 6.4
    // The pair holds the shape lists by value, so they outlive the canvas, and the first frame can
    // still be compared with later ones.
    const auto paint = [&](double t) {
        SceneTestCanvas canvas;
        paint_pendulum_scene(canvas.canvas, rect, t, theme);
        return std::pair{painted<PathShape>(canvas.list), painted<CircleShape>(canvas.list)};
    };
    const auto [paths, circles] = paint(0);
    // The axis, 24 tracks, the wave.
    ASSERT_EQ(paths.size(), 1u + 24u + 1u);
    EXPECT_EQ(paths[0].points, (std::vector<Vec2>{{250, 28}, {250, 522}}));
    const auto& wave = paths.back();
    ASSERT_EQ(wave.points.size(), 24u);
    for (const Vec2 p : wave.points)
        EXPECT_FLOAT_EQ(p.x, 250 + 0.38F * 500);
    EXPECT_FLOAT_EQ(wave.points[0].y, 34 + 0.5F * 20);
    EXPECT_EQ(wave.stroke, (ui_toolkit::Stroke{1, scale_color(theme.colors[1], 0.85F)}));
    // Two circles per pendulum: the glow at the even index 2j and the bob at 2j + 1. Index 47 is
    // therefore the bob of the last pendulum, j = 23.
    ASSERT_EQ(circles.size(), 48u);
    EXPECT_FLOAT_EQ(circles[1].radius, 0.32F * 20);
    EXPECT_FLOAT_EQ(circles[0].radius, 2.2F * 0.32F * 20);
    EXPECT_EQ(circles[1].fill, theme.colors[2]);
    EXPECT_EQ(circles[0].fill, scale_color(theme.colors[2], 0.37F));
    EXPECT_EQ(circles[47].fill, lerp_color(theme.colors[2], theme.colors[3], 23.0F / 24));
    EXPECT_DOUBLE_EQ(pendulum_alignment(0), 1);

    // Halfway through the cycle the alignment is 0, its value at the start being 1. The wave dims
    // from 0.85 to 0.35 and the glow from 0.37 to 0.12 with it.
    const auto [mid_paths, mid_circles] = paint(20);
    EXPECT_DOUBLE_EQ(pendulum_alignment(20), 0);
    EXPECT_EQ(mid_paths.back().stroke.color, scale_color(theme.colors[1], 0.35F));
    EXPECT_EQ(mid_circles[0].fill, scale_color(theme.colors[2], 0.12F));
    // Pendulum j swings j + 30 times in 40 s: at 20 s the even ones are back
    // on the right, the odd ones on the left.
    EXPECT_NEAR(mid_paths.back().points[0].x, 250 + 190, 1e-3);
    // Pendulum 0 has made 15 whole swings by now, pendulum 1 has made 15.5 and is at the far side.
    EXPECT_NEAR(mid_paths.back().points[1].x, 250 - 190, 1e-3);
    // All line up again after 40 s.
    const auto [again, again_circles] = paint(40);
    EXPECT_EQ(again.back().stroke, wave.stroke);
    for (std::size_t j = 0; j < 24; ++j)
        EXPECT_NEAR(again.back().points[j].x, 440, 1e-3) << j;
}

// The bob is 0.32 of the pitch, held between 2 and 9. A height of 76 gives pitch 1 and 0.32,
// raised to 2; 772 gives pitch 30 and 9.6, cut to 9; 292 gives pitch 10 and 3.2, left alone. At 40
// the pitch would be negative, and the lower bound still yields a drawable bob.
TEST(PendulumScene, BobsKeepBetweenTwoAndNinePoints) {
    const auto theme = classic_green();
    for (const auto& [height, radius] :
         {std::pair{76.0F, 2.0F}, std::pair{772.0F, 9.0F}, std::pair{40.0F, 2.0F}, std::pair{292.0F, 3.2F}}) {
        SceneTestCanvas canvas;
        paint_pendulum_scene(canvas.canvas, {{0, 0}, {300, height}}, 3, theme);
        const auto circles = painted<CircleShape>(canvas.list);
        ASSERT_EQ(circles.size(), 48u);
        EXPECT_FLOAT_EQ(circles[1].radius, radius) << height;
        EXPECT_FLOAT_EQ(circles[0].radius, 2.2F * radius) << height;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
