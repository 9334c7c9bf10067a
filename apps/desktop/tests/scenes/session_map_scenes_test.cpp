/*
 * Paints the network, radar and globe scenes into recording canvases at chosen times and checks
 * the shapes that come out. The tests pick shapes out by radius, fill or text, and where several
 * match they use the painted order as the session order. Expected places are worked out from the
 * rect: its centre plus a fraction of its shorter side, with y growing downwards. A fresh canvas
 * is used per paint because the draw list keeps what was painted before. The projection, the
 * bearings and the traffic level are also checked directly, without a scene around them.
 */
#include "vorlinth_desktop/scenes/session_map_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "classic_scene_testing.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::classic_green;
using scene_testing::feed_of;
using scene_testing::find_text;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::CircleShape;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The filled circles of one radius, in painted order.
std::vector<Vec2> session_map_discs(const ui_toolkit::DrawList& list, float radius) {
    std::vector<Vec2> at;
    for (const CircleShape& c : painted<CircleShape>(list))
        if (c.fill.a != 0 && std::abs(c.radius - radius) < 1e-4F) at.push_back(c.center);
    return at;
}

TEST(NetworkScene, OneSessionSitsStraightAboveTheCentreWithItsLabelHigher) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    paint_network_scene(canvas.canvas, {{0, 0}, {600, 400}}, 0, theme, feed_of(1));
    // 0.36 of the shorter side is 144 points, so the node sits at (300, 56) and its label is
    // centred 14 points higher, at y 42.
    const float r = 0.36F * 400;
    const auto nodes = session_map_discs(canvas.list, 3);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_NEAR(nodes[0].x, 300, 1e-3);
    EXPECT_NEAR(nodes[0].y, 200 - r, 1e-3);
    const auto label = find_text(canvas.list, "s0");
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->pos.x, 300, 1e-3) << "anchored at its left";
    // A text's position is its top edge, so half the height is added to reach its middle.
    EXPECT_NEAR(label->pos.y + label->size.y / 2, 200 - r - 14, 1e-3);
    EXPECT_EQ(label->color, theme.colors[3]);
    // The hub and its label in the primary; no empty-session message.
    EXPECT_TRUE(find_text(canvas.list, "이 PC") || find_text(canvas.list, "This PC"));
    EXPECT_EQ(painted_texts(canvas.list).size(), 2u);
}

TEST(NetworkScene, AtMostTwelveNodesAndFourSitAtTheCompassPoints) {
    const auto theme = classic_green();
    SceneTestCanvas many;
    // The names start at s0, so with 13 sessions s12 is the first one left out.
    paint_network_scene(many.canvas, {{0, 0}, {600, 400}}, 0, theme, feed_of(13));
    EXPECT_EQ(session_map_discs(many.list, 3).size(), 12u);
    EXPECT_FALSE(find_text(many.list, "s12"));

    SceneTestCanvas four;
    paint_network_scene(four.canvas, {{0, 0}, {600, 400}}, 0, theme, feed_of(4));
    const float r = 0.36F * 400;
    const auto nodes = session_map_discs(four.list, 3);
    ASSERT_EQ(nodes.size(), 4u);
    // The order runs clockwise from the top in quarter turns: top, right, bottom, left.
    const Vec2 expected[] = {{300, 200 - r}, {300 + r, 200}, {300, 200 + r}, {300 - r, 200}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(nodes[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(nodes[i].y, expected[i].y, 1e-3) << i;
    }
    // Labels on the left half end at their point.
    const auto left = find_text(four.list, "s3");
    ASSERT_TRUE(left);
    // The right edge of the label is checked: 300 - 144 - 14 = 142, which is 14 points outside the
    // node.
    EXPECT_NEAR(left->pos.x + left->size.x, 300 - r - 14, 1e-3);
}

TEST(NetworkScene, TrafficDotsFollowTheReceiveRateOnlyWithASnapshot) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {600, 400}};
    const float r = 0.36F * 400;
    // The level is log10(1 + rate) / 7, and the count is floor(6 × level) + 1. A rate of 9,999,999
    // gives log10(10^7) / 7 = 1 and so 7 dots. Negative, NaN and absent rates count as level 0,
    // which still gives one dot; without a snapshot there is none, whatever the rate.
    const struct {
        bool snapshot;
        std::optional<double> rate;
        std::size_t dots;
    } cases[] = {
        {false, 5e6, 0},  {true, std::nullopt, 1},
        {true, 0.0, 1},   {true, 9'999'999.0, 7},
        {true, 999.0, 3},  // log10(1000)/7 = 0.43: floor(2.57) + 1
        {true, -5.0, 1},  {true, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& c : cases) {
        SceneFeed feed = feed_of(1);
        feed.sessions[0].has_snapshot = c.snapshot;
        feed.sessions[0].receive = c.rate;
        SceneTestCanvas canvas;
        paint_network_scene(canvas.canvas, rect, 0, theme, feed);
        // The -1 in the message stands for a case without a rate.
        EXPECT_EQ(session_map_discs(canvas.list, 2.2F).size(), c.dots) << (c.rate ? *c.rate : -1);
    }
    // With no rate the one dot runs from the node to the centre at a
    // quarter pass a second.
    EXPECT_FLOAT_EQ(network_traffic_level(feed_of(1).sessions[0]), 0);
    SceneFeed feed = feed_of(1);
    feed.sessions[0].has_snapshot = true;
    SceneTestCanvas canvas;
    // After one second the dot has covered a quarter of the way inwards, so it is 0.75 × 144 = 108
    // points above the centre, at y 92.
    paint_network_scene(canvas.canvas, rect, 1, theme, feed);
    const auto dots = session_map_discs(canvas.list, 2.2F);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_NEAR(dots[0].y, 200 - 0.75F * r, 1e-3);
    EXPECT_EQ(network_traffic_dots(1), 7u);
}

TEST(RadarScene, SixteenBlipsAtBearingsFromTheirPlaceInTheList) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    const Rect rect{{0, 0}, {500, 500}};
    paint_radar_scene(canvas.canvas, rect, 0, theme, feed_of(20));
    std::size_t labels = 0;
    for (const auto& text : painted_texts(canvas.list))
        labels += text.text.starts_with("s") ? 1 : 0;
    EXPECT_EQ(labels, 16u);
    // The remainder by 628, divided by 100, gives 0 to 6.27 radians, just under a full turn. The
    // seed depends on the place alone (5 for place 0, 18 for place 1), so a blip keeps its bearing
    // when its session's data changes.
    EXPECT_FLOAT_EQ(radar_bearing(0), static_cast<float>(splitmix64(5) % 628) / 100);
    EXPECT_FLOAT_EQ(radar_bearing(1), static_cast<float>(splitmix64(18) % 628) / 100);
    // 24 afterglow wedges, then the sweep line; the connected blip at 0.45 R.
    EXPECT_EQ(painted<ui_toolkit::PathShape>(canvas.list).size(), 2u + 24u + 1u);
    // The radar's radius is 210 points here, so the connected blip is 94.5 from the centre. Its
    // label has its bottom-left corner 8 points right of and above the blip.
    const float r = 0.42F * 500;
    const auto label = find_text(canvas.list, "s0");
    ASSERT_TRUE(label);
    const double theta = radar_bearing(0);
    EXPECT_NEAR(label->pos.x, 250 + 0.45F * r * std::cos(theta) + 8, 1e-3);
    EXPECT_NEAR(label->pos.y + label->size.y, 250 + 0.45F * r * std::sin(theta) - 8, 1e-3);
}

TEST(RadarScene, ABlipLightsUpAsTheSweepPassesAndFadesUntilItReturns) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {500, 500}};
    SceneFeed feed = feed_of(1);
    feed.sessions[0].state_color = scene_testing::kTestConnecting;
    const double theta = radar_bearing(0);
    // The blip is the last circle painted, and with a single session there is no other to mistake
    // it for. The sweep turns 1.2 radians a second, so dividing an angle by 1.2 gives the time at
    // which the sweep points there.
    const auto blip = [&](double t) {
        SceneTestCanvas canvas;
        paint_radar_scene(canvas.canvas, rect, t, theme, feed);
        return painted<CircleShape>(canvas.list).back();
    };
    // Just behind the sweep (t a hair late, so rounding cannot put it ahead).
    const CircleShape at = blip(theta / 1.2 + 1e-9);
    EXPECT_NEAR(at.radius, 6, 1e-4);
    EXPECT_EQ(at.fill, theme.colors[4]);
    EXPECT_NEAR(at.center.x, 250 + 0.7F * 0.42F * 500 * std::cos(theta), 1e-3) << "connecting: 0.7 R";
    // The sweep is 0.01 radians short of the blip, so nearly a full turn has gone by since it last
    // passed. The glow has faded to almost 0, which leaves the resting radius of 3 and 0.35 of the
    // colour.
    const CircleShape ahead = blip((theta - 0.01) / 1.2);
    EXPECT_NEAR(ahead.radius, 3, 1e-3);
    EXPECT_EQ(ahead.fill, scale_color(theme.colors[4], 0.35F));
    // The sweep is d = π(2 - √2), about 1.84 radians, past the blip. Then 1 - d/2π = √2/2, whose
    // square is 1/2, and the radius is 3 + 3 × 1/2 = 4.5.
    const CircleShape half = blip((theta + std::numbers::pi * (2 - std::numbers::sqrt2)) / 1.2);
    EXPECT_NEAR(half.radius, 4.5, 1e-3) << "f = 1/2 where (1 - d/2π)² = 1/2";
}

TEST(RadarScene, NoSessionsShowsTheMessageBelowTheRingsAndInsideTheRect) {
    const auto theme = classic_green();
    // A lambda that returns a value cannot use ASSERT, so the count is only expected and at()
    // throws if there is no text to read.
    const auto message_y = [&](Rect rect) {
        SceneTestCanvas canvas;
        paint_radar_scene(canvas.canvas, rect, 2, theme, {});
        const auto texts = painted_texts(canvas.list);
        EXPECT_EQ(texts.size(), 1u);
        return texts.at(0).pos.y + texts.at(0).size.y / 2;
    };
    // The rings have radius 168 about y 350, so the message is centred at 350 + 168 + 24 = 542.
    EXPECT_NEAR(message_y({{0, 0}, {400, 700}}), 350 + 0.42F * 400 + 24, 1e-3);
    // Under 300 points high there is no room below the rings.
    EXPECT_NEAR(message_y({{0, 10}, {480, 280}}), 280 - 14, 1e-3);
}

TEST(GlobeScene, TheProjectionTurnsAndTiltsTheSphere) {
    const Vec2 c{100, 100};
    // The equator's point facing the viewer lies below the centre: the
    // globe is tilted towards the viewer.
    const GlobePoint front = globe_project(c, 50, 0, 0, 0, 0.35);
    EXPECT_NEAR(front.at.x, 100, 1e-4);
    EXPECT_NEAR(front.at.y, 100 + 50 * std::sin(0.35), 1e-4);
    EXPECT_NEAR(front.depth, std::cos(0.35), 1e-6);
    // A quarter turn brings it to the right edge, at depth 0.
    const GlobePoint side = globe_project(c, 50, 0, 0, std::numbers::pi / 2, 0.35);
    EXPECT_NEAR(side.at.x, 150, 1e-4);
    EXPECT_NEAR(side.depth, 0, 1e-6);
    // The north pole stands above the centre, leaning towards the viewer.
    const GlobePoint pole = globe_project(c, 50, std::numbers::pi / 2, 1.0, 7.0, 0.35);
    EXPECT_NEAR(pole.at.x, 100, 1e-4);
    EXPECT_NEAR(pole.at.y, 100 - 50 * std::cos(0.35), 1e-4);
    EXPECT_NEAR(pole.depth, std::sin(0.35), 1e-6);
}

TEST(GlobeScene, DepthPolylinesSplitIntoFrontAndBackRuns) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    // A segment is judged by the mean depth of its two ends: 1, 0.75, -0.25, -1 and 0. The first
    // two are in front; the last, at exactly 0, joins the run behind although its end point has
    // depth 1.
    const GlobePoint points[] = {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 0.5F}, {{3, 0}, -1}, {{4, 0}, -1}, {{5, 0}, 1}};
    paint_depth_polyline(canvas.canvas, theme, points);
    const auto paths = painted<ui_toolkit::PathShape>(canvas.list);
    ASSERT_EQ(paths.size(), 2u);
    // Depths averaging 0 or less count as behind.
    EXPECT_EQ(paths[0].points, (std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(paths[0].stroke, (ui_toolkit::Stroke{1, scale_color(theme.colors[1], 0.55F)}));
    EXPECT_FALSE(paths[0].closed);
    // The run behind starts at (2, 0), where the front run ended, so the line has no gap at the
    // change of colour.
    EXPECT_EQ(paths[1].points, (std::vector<Vec2>{{2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(paths[1].stroke, (ui_toolkit::Stroke{1, scale_color(theme.colors[6], 0.6F)}));
    SceneTestCanvas one;
    // A single point makes no segment, so nothing may be painted.
    paint_depth_polyline(one.canvas, theme, std::span(points, 1));
    EXPECT_TRUE(one.list.empty());
}

TEST(GlobeScene, TenPinsThirtySixDegreesApartAndNoneWithoutSessions) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {500, 500}};
    const Vec2 c{250, 250};
    const float r = 0.36F * 500;
    SceneTestCanvas canvas;
    paint_globe_scene(canvas.canvas, rect, 0, theme, feed_of(15));
    std::vector<Vec2> heads;
    // The globe's own outline has no fill, which leaves the pin heads. They come in session order,
    // whether in front or behind.
    for (const CircleShape& circle : painted<CircleShape>(canvas.list))
        if (circle.fill.a != 0) heads.push_back(circle.center);
    ASSERT_EQ(heads.size(), 10u);
    std::size_t in_front = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        // The hash gives whole degrees from -60 to 59, which keeps pins away from the poles.
        const double latitude = (static_cast<double>(splitmix64(i + 41) % 120) - 60) * std::numbers::pi / 180;
        const GlobePoint surface =
            globe_project(c, r, latitude, static_cast<double>(i) * std::numbers::pi / 5, 0, 0.35);
        // A head stands off the surface at 1.18 times its distance from the centre: a surface
        // point 100 points to the right has its head at 118.
        EXPECT_NEAR(heads[i].x, c.x + 1.18F * (surface.at.x - c.x), 1e-3) << i;
        EXPECT_NEAR(heads[i].y, c.y + 1.18F * (surface.at.y - c.y), 1e-3) << i;
        // The limit for a label lies a little behind the rim: a pin at depth -0.1 still has one, a
        // pin at -0.3 does not.
        in_front += surface.depth > -0.2F ? 1 : 0;
    }
    // Pins behind carry no label.
    EXPECT_EQ(painted_texts(canvas.list).size(), in_front);
    // Both kinds of pin have to occur, or the label count would prove nothing about the rule.
    EXPECT_GT(in_front, 0u);
    EXPECT_LT(in_front, 10u);

    SceneTestCanvas empty;
    paint_globe_scene(empty.canvas, rect, 3, theme, {});
    EXPECT_TRUE(painted_texts(empty.list).empty());
    const auto circles = painted<CircleShape>(empty.list);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].radius, r);
    EXPECT_EQ(circles[0].stroke.color, scale_color(theme.colors[1], 0.6F));
    // 5 latitudes and 12 meridians, each in one or more runs.
    EXPECT_GE(painted<ui_toolkit::PathShape>(empty.list).size(), 17u);
}

}  // namespace
}  // namespace vorlinth_desktop
