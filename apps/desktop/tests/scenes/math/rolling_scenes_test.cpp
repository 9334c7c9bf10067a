/*
 * Paints four rolling scenes (two orbiting planets, dots on the diameters of a ring, a spirograph,
 * a square wheel on a bumpy road) at chosen times and compares the recorded shapes with positions
 * worked out here from the geometry. The expected layout starts from the content rect the caption
 * leaves, scaled by its shorter side or, for the wheel, by a unit taken from both sides. Shapes
 * are told apart by radius, by stroke width and by their place in the draw list, so a new size or
 * drawing order in a painter breaks the lookups too. Every paint gets a canvas of its own, which
 * keeps counts and indices to a single frame.
 */
#include "vorlinth_desktop/scenes/math/rolling_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math_scene_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace rolling_scenes_test {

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

const Rect kRollingRect{{0, 0}, {480, 320}};

// Time selects a pair of orbits for 20 s, and the fourth pair is followed by the first again at 80
// s. Within a slot 360 lines are laid evenly over 17 s, one about every 0.047 s, and the last 3 s
// hold the result.
TEST(RollingScenes, TheOrbitsLayALineEveryFewHundredthsAndHoldTheFinishedRosette) {
    struct Case {
        double t;
        const char* title;
        const char* status;
        std::size_t lines;
        // Screen y grows downwards, so {0, -1} is straight up, where both planets start.
        Vec2 inner_at, outer_at;  // unit directions of the two planets
    };
    // In 17 s the planets make as many whole turns as the ratio says, which brings both back to
    // the top. Halfway, at 8.5 s, the 13 : 8 pair has made 6.5 and 4 turns, so the inner planet is
    // at the bottom and the outer one at the top, with 180 lines. At 44.25 s the 5 : 3 pair is
    // 4.25 s in, a quarter of the way: 1.25 turns put the inner planet on the right, 0.75 turns
    // put the outer one on the left, with 90 lines.
    const Case cases[] = {
        {0.0, "What do 13 : 8 orbits draw?", "Venus  13 : 8  Earth", 0, {0, -1}, {0, -1}},
        {8.5, "What do 13 : 8 orbits draw?", "Venus  13 : 8  Earth", 180, {0, 1}, {0, -1}},
        {17.0, "What do 13 : 8 orbits draw?", "Venus  13 : 8  Earth", 360, {0, -1}, {0, -1}},
        {19.9, "What do 13 : 8 orbits draw?", "Venus  13 : 8  Earth", 360, {0, -1}, {0, -1}},
        {20.0, "What do 12 : 1 orbits draw?", "Earth  12 : 1  Jupiter", 0, {0, -1}, {0, -1}},
        {44.25, "What do 5 : 3 orbits draw?", "Mercury  5 : 3  Venus", 90, {1, 0}, {-1, 0}},
        {60.0, "What do 8 : 5 orbits draw?", "Inner  8 : 5  Outer", 0, {0, -1}, {0, -1}},
        {80.0, "What do 13 : 8 orbits draw?", "Venus  13 : 8  Earth", 0, {0, -1}, {0, -1}},
    };
    for (const auto& c : cases) {
        const Rect content = content_of(kRollingRect, c.title, c.status);
        // The outer orbit takes 0.92 of the shorter side, and the inner one is 0.72 of that.
        const float outer = 0.46F * std::min(content.width(), content.height());
        SceneTestCanvas canvas;
        paint_orbits(canvas.canvas, kRollingRect, c.t);
        EXPECT_EQ(texts(canvas.list), (std::vector<std::string>{c.title, c.status})) << c.t;
        EXPECT_EQ(paths(canvas.list).size(), c.lines) << c.t;
        const auto planets = circles_of_radius(canvas.list, 4.5F);
        // The planets are indexed right below, so a wrong count has to end the test here. The
        // inner one is painted first.
        ASSERT_EQ(planets.size(), 2u) << c.t;
        EXPECT_EQ(planets[0].fill, kSceneGold);
        EXPECT_EQ(planets[1].fill, RAINBOW[5]);
        EXPECT_TRUE(near(planets[0].center, content.center() + c.inner_at * (0.72F * outer), 0.01F)) << c.t;
        EXPECT_TRUE(near(planets[1].center, content.center() + c.outer_at * outer, 0.01F)) << c.t;
        // The sun, the two orbits.
        EXPECT_EQ(circles_of_radius(canvas.list, 0.06F * outer)[0].fill, kSunYellow);
        EXPECT_EQ(circles(canvas.list)[0].stroke, (ui_toolkit::Stroke{1.0F, {54, 60, 72, 153}}));
        EXPECT_TRUE(near(circles(canvas.list)[1].radius, 0.72F * outer));
    }
    // The first line joins both planets at the top; the colours cycle over
    // seven lines from cyan towards blue.
    SceneTestCanvas full;
    // 18 s lies in the hold after the drawing, so all 360 lines are in the list and index 7
    // exists.
    paint_orbits(full.canvas, kRollingRect, 18.0);
    const auto lines = paths(full.list);
    // The short status replaces the real one because only the content rect is wanted; this relies
    // on both taking the same room in the caption.
    const Rect content = content_of(kRollingRect, "What do 13 : 8 orbits draw?", "x");
    const float outer = 0.46F * std::min(content.width(), content.height());
    EXPECT_TRUE(near(lines[0].points[0], content.center() - Vec2{0, 0.72F * outer}));
    EXPECT_TRUE(near(lines[0].points[1], content.center() - Vec2{0, outer}));
    EXPECT_EQ(lines[0].stroke.color, scale_color(RAINBOW[4], 0.45F));
    EXPECT_EQ(lines[3].stroke.color, scale_color(lerp_color(RAINBOW[4], RAINBOW[5], 3.0F / 7), 0.45F));
    EXPECT_EQ(lines[7].stroke.color, lines[0].stroke.color);
}

// A circle of half the ring's radius rolls inside the ring, and each dot stays on a diameter of
// its own. The small circle passes through the ring's centre and meets every diameter where a dot
// is, so one circle carries all dots.
TEST(RollingScenes, TheTusiDotsRunOnDiametersAndAlwaysLieOnTheRevealedCircle) {
    const Rect content = content_of(kRollingRect, "Are they moving in a circle?", "x");
    const float radius = 0.44F * std::min(content.width(), content.height());
    // The rolling circle is recognised by its stroke width of exactly 1.2, which sets it apart
    // from the ring's 9, 5 and 2.5.
    const auto hidden_circles = [&](const ui_toolkit::DrawList& list) {
        std::vector<ui_toolkit::CircleShape> out;
        for (const auto& c : circles(list))
            if (c.stroke.width == 1.2F) out.push_back(c);
        return out;
    };
    struct Case {
        double t;
        std::size_t dots;
        bool revealed;
        Color rim;
    };
    // A slot lasts 8 s and slot n shows n + 2 dots: 30 s is in slot 3 with five dots, 64.5 s in
    // slot 8 with ten, and 72 s starts over with two. The circle fades in over the second half of
    // a slot, with strength 0.6 · (s − 4) / 4 at s seconds into it. That gives 0.3 at 6 s and
    // 0.5985 at 7.99 s; at exactly 4 s it is zero and no circle is expected.
    const Case cases[] = {
        {0.0, 2, false, {}},
        {3.99, 2, false, {}},
        {4.0, 2, false, {}},
        {6.0, 2, true, scale_color(kCaptionWhite, 0.3F)},
        {7.99, 2, true, scale_color(kCaptionWhite, 0.5985F)},
        {8.0, 3, false, {}},
        {30.0, 5, true, scale_color(kCaptionWhite, 0.3F)},
        {64.5, 10, false, {}},
        {72.0, 2, false, {}},
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_tusi_couple(canvas.canvas, kRollingRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), "dots: " + std::to_string(c.dots)) << c.t;
        // The ring: three strokes of one radius, faint to bright.
        const auto all = circles(canvas.list);
        EXPECT_EQ(all[0].stroke, (ui_toolkit::Stroke{9.0F, {8, 14, 15, 15}}));
        EXPECT_EQ(all[1].stroke, (ui_toolkit::Stroke{5.0F, {19, 35, 38, 38}}));
        EXPECT_EQ(all[2].stroke, (ui_toolkit::Stroke{2.5F, kRingCyan}));
        EXPECT_EQ(paths(canvas.list).size(), c.dots) << c.t;  // one guide per dot
        const auto heads = circles_of_radius(canvas.list, 5.0F);
        ASSERT_EQ(heads.size(), c.dots) << c.t;
        const auto hidden = hidden_circles(canvas.list);
        ASSERT_EQ(hidden.size(), c.revealed ? 1u : 0u) << c.t;
        // The angle follows the total time, not the time within the slot, so the motion runs on
        // without a jump when a dot is added.
        const float phi = 1.4F * static_cast<float>(c.t);
        const Vec2 rolling_center = content.center() + Vec2{std::cos(phi), std::sin(phi)} * (radius / 2);
        if (c.revealed) {
            EXPECT_EQ(hidden[0].stroke.color, c.rim) << c.t;
            EXPECT_TRUE(near(hidden[0].center, rolling_center)) << c.t;
            EXPECT_FLOAT_EQ(hidden[0].radius, radius / 2);
        }
        for (std::size_t m = 0; m < c.dots; ++m) {
            EXPECT_EQ(heads[m].fill, rainbow(static_cast<float>(m) / static_cast<float>(c.dots)));
            const Vec2 off = heads[m].center - rolling_center;
            // This holds whether or not the circle is shown. A dot on the diameter at angle α is
            // radius · cos(φ − α) from the ring's centre. With φ = α the dot is on the ring and
            // the rolling centre halfway to it; a quarter turn later the dot is at the ring's
            // centre, and the distance is radius / 2 both times.
            EXPECT_NEAR(std::hypot(off.x, off.y), radius / 2, 1e-3) << c.t << " dot " << m;
        }
    }
    // Two dots: one on the horizontal diameter, one on the vertical.
    SceneTestCanvas two;
    paint_tusi_couple(two.canvas, kRollingRect, 1.0);
    const auto guides = paths(two.list);
    EXPECT_TRUE(near(guides[0].points[0].y, guides[0].points[1].y));
    // The second diameter is at a right angle to the first, and the float cosine of that angle is
    // not exactly zero, hence the tolerance.
    EXPECT_TRUE(near(guides[1].points[0].x, guides[1].points[1].x, 1e-3F));
    const auto heads = circles_of_radius(two.list, 5.0F);
    EXPECT_FLOAT_EQ(heads[0].center.y, content.center().y);
    EXPECT_NEAR(heads[1].center.x, content.center().x, 1e-4);
}

// A circle of radius ring · b / a rolls inside the ring with its pen at 0.75 of its own radius.
// For 5 : 3 the radius is 0.6 of the ring, so the pen starts at 0.4 + 0.45 = 0.85 of the ring's
// radius to the right of the centre. After b laps the circle has turned a whole number of times, a
// − b, and the pen is back there.
TEST(RollingScenes, TheSpirographStartsAtItsPenAndClosesAfterBTurns) {
    struct Case {
        double t;
        const char* status;
        int a, b;
    };
    // Each figure has 14 s, and the list of four starts over at 56 s.
    const Case cases[] = {{0.0, "5 : 3 — closes after 3 turns", 5, 3},
                          {14.0, "7 : 4 — closes after 4 turns", 7, 4},
                          {28.0, "8 : 3 — closes after 3 turns", 8, 3},
                          {42.0, "9 : 5 — closes after 5 turns", 9, 5},
                          {56.0, "5 : 3 — closes after 3 turns", 5, 3}};
    for (const auto& c : cases) {
        const Rect content = content_of(kRollingRect, "Will this path ever close?", c.status);
        const float ring = 0.45F * std::min(content.width(), content.height());
        const float r = ring * static_cast<float>(c.b) / static_cast<float>(c.a);
        const Vec2 start = content.center() + Vec2{ring - r + 0.75F * r, 0};
        // The hue moves on by 0.27 per figure and does not go back with the list: at 56 s the 5 :
        // 3 figure returns with rainbow(1.08) rather than rainbow(0).
        const Color color = rainbow(0.27F * static_cast<float>(c.t / 14));

        SceneTestCanvas first;
        paint_spirograph(first.canvas, kRollingRect, c.t);
        EXPECT_EQ(texts(first.list).back(), c.status);
        const auto curve = paths_of_width(first.list, 1.4F);
        ASSERT_EQ(curve.size(), 1u);
        // With nothing drawn yet the curve still has two points, both on the pen's start, so the
        // path is never a single point at the start of a figure.
        ASSERT_EQ(curve[0].points.size(), 2u) << c.t;
        EXPECT_TRUE(near(curve[0].points[0], start));
        EXPECT_TRUE(near(curve[0].points[1], start));
        EXPECT_EQ(curve[0].stroke.color, color) << c.t;
        EXPECT_EQ(paths_of_width(first.list, 5.0F)[0].stroke.color, scale_color(color, 0.08F));
        const auto pen = circles_of_radius(first.list, 4.0F);
        ASSERT_EQ(pen.size(), 1u);
        EXPECT_TRUE(near(pen[0].center, start));

        // After 11.9 s the curve has 600·b + 2 points and is back at its start.
        SceneTestCanvas done;
        // 12.5 s into the figure the curve is complete, and the next figure is still 1.5 s away.
        // For b = 3 that means 1802 points.
        paint_spirograph(done.canvas, kRollingRect, c.t + 12.5);
        const auto closed = paths_of_width(done.list, 1.4F)[0].points;
        EXPECT_EQ(closed.size(), static_cast<std::size_t>(600 * c.b + 2)) << c.t;
        EXPECT_TRUE(near(closed.back(), start, 0.01F)) << c.t;
        // The rolling circle touches the ring from inside.
        const auto strokes = circles(done.list);
        const auto rolling = std::ranges::find_if(strokes, [&](const auto& s) {
            return s.stroke == ui_toolkit::Stroke{1.0F, {83, 85, 89, 89}};
        });
        // The iterator is dereferenced below, so a missing circle must stop the test here.
        ASSERT_NE(rolling, strokes.end());
        EXPECT_NEAR(rolling->radius, r, 1e-3);
        // After whole laps the rolling circle's centre is on the right again, ring − r from the
        // middle.
        EXPECT_TRUE(near(rolling->center, content.center() + Vec2{ring - r, 0}, 0.01F)) << c.t;
    }
}

// The layout shared by the wheel tests: unit is half a side of the square, y0 the height of the
// axle's line, and x0 the x of the first arc's top.
struct SquareWheelFigure {
    Rect content;
    float unit, y0, x0;
};

SquareWheelFigure square_wheel_figure(Rect rect) {
    const Rect content = content_of(rect, "Can a square wheel roll smoothly?", "x");
    const float unit = std::min(0.07F * content.width(), 0.16F * content.height());
    return {content, unit, content.center().y - 0.2F * unit, content.min.x + 1.8F * unit};
}

// An arc runs from u = −e to u = e with e = asinh(1) ≈ 0.881, and the road lies unit · cosh(u)
// below the axle's line. At the top that is one unit, half a side; at a joint it is √2 units, half
// the diagonal, so a corner just fits the notch.
TEST(RollingScenes, TheSquareWheelStandsFlatOnAnArcTopAndTiltsFortyFiveDegreesAtTheJoints) {
    const auto fig = square_wheel_figure(kRollingRect);
    const float e = std::asinh(1.0F);
    struct Case {
        double t;
        float tilt_degrees;  // of the square's first side on screen
    };
    // The wheel advances by 0.55 in u per second from −e, so it needs e / 0.55 ≈ 1.6 s to reach
    // the first top. Its tilt has the tangent −sinh(u), and sinh(e) = 1 gives the 45 degrees. The
    // third case stops 0.0001 short of the joint because the tilt jumps there from −45 to 45.
    const Case cases[] = {
        {e / 0.55, 0},                   // u = 0, the top of the first arc
        {0.0, 45},                       // u = -e, the joint where the road starts
        {(2 * e - 0.0001) / 0.55, -45},  // just before the next joint
        {3 * e / 0.55, 0},               // the top of the second arc
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_square_wheel(canvas.canvas, kRollingRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), "axle height: constant");
        const auto square = paths_of_width(canvas.list, 2.5F);
        ASSERT_EQ(square.size(), 1u);
        const auto& corners = square[0].points;
        ASSERT_EQ(corners.size(), 5u);
        // Five points for four corners: the path returns to its first point.
        EXPECT_EQ(corners.front(), corners.back());
        EXPECT_EQ(square[0].stroke.color, RAINBOW[0]);
        const Vec2 side = corners[1] - corners[0];
        // Screen y grows downwards: a positive tilt in wheel units rises on screen.
        const float tilt = std::atan2(-side.y, side.x) * 180 / std::numbers::pi_v<float>;
        EXPECT_NEAR(tilt, c.tilt_degrees, 0.05) << c.t;
        EXPECT_NEAR(std::hypot(side.x, side.y), 2 * fig.unit, 1e-3) << c.t;
    }
    // Flat on the top of the arc: the lower side on y0 + a, where the road is.
    SceneTestCanvas flat;
    paint_square_wheel(flat.canvas, kRollingRect, e / 0.55);
    const auto corners = paths_of_width(flat.list, 2.5F)[0].points;
    EXPECT_NEAR(corners[0].y, fig.y0 + fig.unit, 1e-3 * fig.unit);
    EXPECT_NEAR(corners[1].y, fig.y0 + fig.unit, 1e-3 * fig.unit);
    const auto road = paths_of_width(flat.list, 2.0F)[0].points;
    // An arc has 25 points, so index 12 is its middle, the top at u = 0. The wheel's lower side
    // must be centred over it.
    EXPECT_NEAR(road[12].y, fig.y0 + fig.unit, 1e-4);
    EXPECT_NEAR(road[12].x, (corners[0].x + corners[1].x) / 2, 1e-2);
}

TEST(RollingScenes, TheSquareWheelsAxleNeverLeavesItsLine) {
    const auto fig = square_wheel_figure(kRollingRect);
    // The times mix places near an arc's top, such as 1.6, with places in between, and 1234.5
    // shows that a long running clock does not lift the axle.
    for (const double t : {0.0, 0.7, 1.6, 5.3, 9.99, 12.9, 19.1, 19.3, 1234.5}) {
        SceneTestCanvas canvas;
        paint_square_wheel(canvas.canvas, kRollingRect, t);
        const auto line = paths_of_width(canvas.list, 1.0F);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].points, (std::vector<Vec2>{{fig.content.min.x, fig.y0}, {fig.content.max.x, fig.y0}}));
        EXPECT_EQ(line[0].stroke.color, (Color{89, 74, 22, 89}));
        const auto axle = circles_of_radius(canvas.list, 4.0F);
        ASSERT_EQ(axle.size(), 1u);
        EXPECT_EQ(axle[0].fill, kSceneGold);
        EXPECT_NEAR(axle[0].center.y, fig.y0, 1e-3 * fig.unit) << t;
        // Half a side above the lowest corner or more: the square holds it.
        const auto corners = paths_of_width(canvas.list, 2.5F)[0].points;
        Vec2 mid{0, 0};
        // Only four points are averaged; the fifth repeats the first and would pull the middle
        // towards that corner.
        for (std::size_t i = 0; i < 4; ++i)
            mid = mid + corners[i] * 0.25F;
        EXPECT_TRUE(near(mid, axle[0].center, 1e-3F * fig.unit * 10)) << t;
    }
}

TEST(RollingScenes, TheRoadReachesPastTheRightEdgeAndStaysBoundedForDegenerateRects) {
    const float e = std::asinh(1.0F);
    for (const Rect rect : {kRollingRect, Rect{{0, 0}, {200, 900}}, Rect{{30, 40}, {1950, 1120}}}) {
        const auto fig = square_wheel_figure(rect);
        SceneTestCanvas canvas;
        paint_square_wheel(canvas.canvas, rect, 3.0);
        const auto road = paths_of_width(canvas.list, 2.0F)[0].points;
        // At the largest unit, 0.07 of the width, an arc is 2 · 0.881 · 0.07 ≈ 0.123 of the width.
        // The road starts about 0.064 in, so eight arcs pass the right edge, and the check asks
        // for ten. Where the height limits the unit, arcs are narrower and more are needed.
        EXPECT_GE(road.size(), 10u * 25) << rect.width();  // ten arcs at least
        EXPECT_EQ(road.size() % 25, 0u);
        EXPECT_GE(road.back().x, fig.content.max.x) << rect.width();
        // The wide, 6 point stroke must follow the very same points as the road line.
        EXPECT_EQ(paths_of_width(canvas.list, 6.0F)[0].points, road);
        // Each arc is an inverted catenary: its ends on the joints at y0 + cosh(e)·a.
        EXPECT_NEAR(road[0].y, fig.y0 + std::cosh(e) * fig.unit, 1e-3);
        EXPECT_NEAR(road[0].x, fig.x0 - e * fig.unit, 1e-3);
    }
    // No width: a wheel of no size and one degenerate arc. (Tall enough
    // for the title, which wraps a character a line, to leave room.)
    const Rect no_width{{0, 0}, {20, 1000}};
    // These two checks guard the setup: the width has to be the side that is zero, or the case
    // would test something else.
    ASSERT_EQ(content_of(no_width, "Can a square wheel roll smoothly?", "x").width(), 0);
    ASSERT_GT(content_of(no_width, "Can a square wheel roll smoothly?", "x").height(), 0);
    SceneTestCanvas narrow;
    paint_square_wheel(narrow.canvas, no_width, 3.0);
    // With unit = 0 every point of the arc falls on (x0, y0), so the 25 points are equal.
    const auto dot = paths_of_width(narrow.list, 2.0F)[0].points;
    ASSERT_EQ(dot.size(), 25u);
    for (const Vec2 p : dot)
        EXPECT_EQ(p, dot[0]);
    // No height but a width: still one arc, not a road without end.
    const Rect flat =
        math_scene_probe::rect_with_content_height(kRollingRect, "Can a square wheel roll smoothly?", true, 0);
    SceneTestCanvas none;
    // Here the unit is zero while there is still width to cover, so no number of arcs would ever
    // reach the edge.
    paint_square_wheel(none.canvas, flat, 3.0);
    EXPECT_EQ(paths_of_width(none.list, 2.0F)[0].points.size(), 25u);
    // A sliver of height: the arcs are finer than a point; their number stops at the bound.
    const Rect sliver =
        math_scene_probe::rect_with_content_height(kRollingRect, "Can a square wheel roll smoothly?", true, 0.5F);
    SceneTestCanvas thin;
    // A height of 0.5 gives a unit of 0.08 and arcs about 0.14 points wide, some 700 for every 100
    // points of width. The road ends at the bound plus one arc, even if that is short of the edge.
    paint_square_wheel(thin.canvas, sliver, 3.0);
    EXPECT_EQ(paths_of_width(thin.list, 2.0F)[0].points.size(), (kSquareWheelMaxArcs + 1) * 25);
}

}  // namespace rolling_scenes_test
}  // namespace vorlinth_desktop
