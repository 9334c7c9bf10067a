/*
 * Checks four animated maths scenes and the fold behind one of them by painting them at chosen
 * times and measuring what lands in the draw list. Shapes are told apart by stroke width or circle
 * radius, so those sizes work as keys: two kinds of line sharing a width would be counted
 * together. The expected geometry is computed again here from the content rectangle with the
 * scenes' own proportions, so a changed factor or duration must be changed in both places. The
 * scenes are asked for arbitrary times, not run frame by frame, so a picture has to follow from
 * its time alone.
 */
#include "vorlinth_desktop/scenes/math/collision_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math_scene_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace collision_scenes_test {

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

const Rect kCollisionRect{{0, 0}, {480, 320}};
constexpr float kCollisionPi = std::numbers::pi_v<float>;

float collision_length(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(CollisionScenes, TheStarFiguresChangeEverySixteenSeconds) {
    const Rect content = content_of(kCollisionRect, "Perfect collisions draw a star", "x");
    const float radius = 0.44F * std::min(content.width(), content.height());
    const float ball = std::clamp(0.035F * radius, 3.0F, 9.0F);
    struct Case {
        double t;
        std::size_t balls;
        int p, q;
    };
    // A slot lasts 16 s. The cases fit two cycles of different length, figures repeating after 4
    // slots and ball counts after 6. Slot 5 (80 s) thus has 8 balls on slot 1's {7/3}, slot 6 (96
    // s) is back at 3 balls but on {8/3}, and the pair from the start returns after 12 slots, at
    // 192 s.
    const Case cases[] = {{0, 3, 5, 2}, {16, 4, 7, 3}, {48, 6, 9, 4}, {96, 3, 8, 3}, {192, 3, 5, 2}, {80, 8, 7, 3}};
    for (const auto& c : cases) {
        // At the start every ball sits on its start vertex, with no chord yet.
        SceneTestCanvas start;
        paint_collision_star(start.canvas, kCollisionRect, c.t);
        EXPECT_EQ(texts(start.list).back(), "balls: " + std::to_string(c.balls)) << c.t;
        EXPECT_TRUE(paths_of_width(start.list, 1.0F).empty()) << c.t;
        const auto heads = circles_of_radius(start.list, ball);
        ASSERT_EQ(heads.size(), c.balls) << c.t;
        for (std::size_t i = 0; i < c.balls; ++i) {
            // The quarter turn taken off puts ball 0 at the top, as y points down. Three balls
            // stand at -90°, 30° and 150°.
            const float angle =
                2 * kCollisionPi * static_cast<float>(i) / static_cast<float>(c.balls) - kCollisionPi / 2;
            EXPECT_TRUE(near(heads[i].center, content.center() + Vec2{std::cos(angle), std::sin(angle)} * (radius - 4)))
                << c.t << " ball " << i;
            EXPECT_EQ(heads[i].fill, rainbow(static_cast<float>(i) / static_cast<float>(c.balls)));
        }
        // After p + 0.5 chords every ball has drawn its whole star: p old
        // chords of the {p/q} chord length.
        SceneTestCanvas round;
        // A chord takes 0.6 s, so {5/2} is looked at 3.3 s into its slot. The extra half chord
        // keeps the count of finished chords away from a rounding boundary.
        paint_collision_star(round.canvas, kCollisionRect, c.t + 0.6 * c.p + 0.3);
        const auto chords = paths_of_width(round.list, 1.0F);
        ASSERT_EQ(chords.size(), c.balls * static_cast<std::size_t>(c.p)) << c.t;
        // A chord spans q of the p equal arcs. For {5/2} that is 2 · sin 72° = 1.902 times the
        // circle's radius.
        const float chord =
            2 * (radius - 4) * std::sin(kCollisionPi * static_cast<float>(c.q) / static_cast<float>(c.p));
        for (const auto& line : chords)
            EXPECT_NEAR(collision_length(line.points[0], line.points[1]), chord, 1e-2) << c.t;
    }
}

TEST(CollisionScenes, AStarBallRunsAChordInSixTenthsOfASecondAndKeepsAtMostTwoRounds) {
    const Rect content = content_of(kCollisionRect, "Perfect collisions draw a star", "x");
    const float radius = 0.44F * std::min(content.width(), content.height());
    const float ball = std::clamp(0.035F * radius, 3.0F, 9.0F);
    const float alpha = 2 * 2 * kCollisionPi / 5;  // {5/2}
    // Where ball 0 is after j chords; each chord turns it by 144°, so vertex 5 falls on vertex 0
    // again.
    const auto vertex = [&](int j) {
        const float angle = static_cast<float>(j) * alpha - kCollisionPi / 2;
        return content.center() + Vec2{std::cos(angle), std::sin(angle)} * (radius - 4);
    };
    struct Case {
        double c;
        std::size_t old_chords;  // per ball
    };
    // Finished chords are the time divided by 0.6, rounded down, with 10 as the limit, two rounds
    // of five. At 9.3 s 15 are finished and at 15.99 s 26, but 10 remain.
    const Case cases[] = {{0.3, 0}, {0.59, 0}, {0.61, 1}, {3.3, 5}, {6.3, 10}, {9.3, 10}, {15.99, 10}};
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_collision_star(canvas.canvas, kCollisionRect, c.c);
        EXPECT_EQ(paths_of_width(canvas.list, 1.0F).size(), 3 * c.old_chords) << c.c;
        // The running chord has its own width and is there even when no chord is finished.
        EXPECT_EQ(paths_of_width(canvas.list, 1.4F).size(), 3u) << c.c;
    }
    // Halfway along the first chord at 0.3 s.
    SceneTestCanvas half;
    paint_collision_star(half.canvas, kCollisionRect, 0.3);
    const Vec2 middle = (vertex(0) + vertex(1)) * 0.5F;
    EXPECT_TRUE(near(circles_of_radius(half.list, ball)[0].center, middle, 1e-2F));
    const auto running = paths_of_width(half.list, 1.4F)[0];
    EXPECT_TRUE(near(running.points[0], vertex(0)));
    EXPECT_TRUE(near(running.points[1], middle, 1e-2F));
    EXPECT_EQ(running.stroke.color, scale_color(RAINBOW[0], 0.8F));
    // The newest old chord is the brightest.
    SceneTestCanvas later;
    paint_collision_star(later.canvas, kCollisionRect, 3.3);
    const auto old = paths_of_width(later.list, 1.0F);
    // Old chords are painted newest first. After 5.5 chords the newest runs from vertex 4 to
    // vertex 5.
    EXPECT_TRUE(near(old[0].points[0], vertex(4)));
    EXPECT_TRUE(near(old[0].points[1], vertex(5)));
    EXPECT_EQ(old[0].stroke.color, scale_color(RAINBOW[0], 0.6F));
    // The fade falls with age: the newest of five has 0.45 + 0.15 = 0.6, the oldest (1 - 4/6) ·
    // 0.45 + 0.15 = 0.3.
    EXPECT_EQ(old[4].stroke.color, scale_color(RAINBOW[0], (1 - 4.0F / 6) * 0.45F + 0.15F));
    // The tail: nine beads behind the head.
    EXPECT_EQ(circles(later.list).size(), 3 + 3 * (9 + 4));
}

TEST(CollisionScenes, TheFoldReflectsBetweenTheWalls) {
    // The fold repeats after twice the length and runs backwards in its second half. For length 7,
    // 8 gives 14 - 8 = 6 and 15 gives 15 - 14 = 1. Exact multiples land on a wall: 28 with length
    // 4 is 28 - 3 · 8 = 4.
    const std::tuple<double, double, double> folds[] = {{0, 7, 0},  {3, 7, 3},  {7, 7, 7},  {8, 7, 6},
                                                        {14, 7, 0}, {15, 7, 1}, {28, 4, 4}, {18, 6, 6}};
    for (const auto& [s, length, folded] : folds)
        EXPECT_DOUBLE_EQ(corner_bounce_fold(s, length), folded) << s << ' ' << length;
}

TEST(CollisionScenes, TheCornerBallStopsInItsCornerAndTheNextBoxStartsAtTheBottomLeft) {
    struct Case {
        double t;
        const char* status;
        int w, h;
        std::size_t path_points;
        bool stopped;
        Vec2 corner;  // fractions of the box: 0,0 the bottom left
    };
    // The times fit 3.2 cells per second and a rest of 2 s. The ball stops after the least common
    // multiple of the sides: 28 cells for 7 × 4 take 8.75 s, so the next box starts at 10.75.
    // Those 28 cells are 4 widths, an even number, so it ends at the left, and 7 heights, an odd
    // number, so it ends at the top. The path has 8 points per cell and 2 more: 17.6 cells give
    // 140 + 2.
    const Case cases[] = {
        {0.0, "7 × 4", 7, 4, 2, false, {0, 0}},
        {10.74, "7 × 4", 7, 4, 8 * 28 + 2, true, {0, 1}},
        {10.75, "5 × 3", 5, 3, 2, false, {0, 0}},
        {10.75 + 4.7, "5 × 3", 5, 3, 8 * 15 + 2, true, {1, 1}},
        {17.4375 + 5.5, "9 × 6", 9, 6, 142, false, {}},  // 17.6 cells: a little short of 18
        {17.4375 + 5.7, "9 × 6", 9, 6, 8 * 18 + 2, true, {0, 1}},
        {25.0625 + 14.4, "8 × 5", 8, 5, 8 * 40 + 2, true, {1, 0}},
        {39.5625 + 0.0001, "7 × 4", 7, 4, 2, false, {0, 0}},
    };
    for (const auto& c : cases) {
        const Rect content = content_of(kCollisionRect, "Which corner will it hit?", c.status);
        const auto w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        // The cell fits the tighter direction and leaves a tenth free, so the box keeps its
        // proportions.
        const float cell = 0.9F * std::min(content.width() / w, content.height() / h);
        const Rect box{content.center() - Vec2{w, h} * (cell / 2), content.center() + Vec2{w, h} * (cell / 2)};
        SceneTestCanvas canvas;
        paint_corner_bounce(canvas.canvas, kCollisionRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), c.status) << c.t;
        // Grid lines, then the path.
        const auto lines = paths_of_width(canvas.list, 1.0F);
        // A box of w × h cells has w + 1 upright and h + 1 level lines, 13 for 7 × 4.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.w + c.h + 2)) << c.t;
        EXPECT_EQ(lines[0].stroke.color, (Color{32, 35, 42, 89}));
        const auto path = paths_of_width(canvas.list, 1.6F);
        ASSERT_EQ(path.size(), 1u);
        EXPECT_EQ(path[0].points.size(), c.path_points) << c.t;
        // The bottom left is min.x with max.y, as y points down.
        EXPECT_TRUE(near(path[0].points[0], {box.min.x, box.max.y}, 1e-3F)) << c.t;
        const auto ball = circles_of_radius(canvas.list, 5.0F);
        ASSERT_EQ(ball.size(), 1u);
        EXPECT_EQ(ball[0].fill, kSceneGold);
        const auto ring = circles_of_radius(canvas.list, 14.0F);
        // Only a circle stroked at width 2 counts as the ring that marks a stop; another circle of
        // radius 14 does not.
        const auto stroked = std::ranges::count_if(ring, [](const auto& r) { return r.stroke.width == 2.0F; });
        EXPECT_EQ(stroked, c.stopped ? 1 : 0) << c.t;
        // The ball is compared with a corner only at the start or after its stop. The 9 × 6 case
        // still under way has no corner to give.
        if (c.stopped || c.path_points == 2) {
            const Vec2 at{box.min.x + c.corner.x * box.width(), box.max.y - c.corner.y * box.height()};
            EXPECT_TRUE(near(ball[0].center, at, 0.05F)) << c.t << ' ' << ball[0].center.x << ',' << ball[0].center.y;
        }
    }
}

TEST(CollisionScenes, TheEllipseIsTheSumOfTwoDistancesAndClosesBeforeItsPause) {
    const Rect content = content_of(kCollisionRect, "How to construct an ellipse", "x");
    const float a = 0.4F * std::min(1.5F * content.height(), content.width());
    // One ellipse takes 7 s and the four eccentricities then repeat. All the times lie 6.5 s into
    // a turn, after the drawing has ended at 5.95 s.
    const std::pair<double, float> eccentricities[] = {
        {6.5, 0.6F}, {13.5, 0.8F}, {20.5, 0.4F}, {27.5, 0.9F}, {34.5, 0.6F}};
    for (const auto& [t, e] : eccentricities) {
        SceneTestCanvas canvas;
        paint_gardener_ellipse(canvas.canvas, kCollisionRect, t);
        EXPECT_EQ(texts(canvas.list).back(), "d₁ + d₂ = constant");
        const auto pins = circles_of_radius(canvas.list, 4.5F);
        ASSERT_EQ(pins.size(), 2u);
        EXPECT_EQ(pins[0].fill, RAINBOW[0]);
        EXPECT_EQ(pins[1].fill, RAINBOW[4]);
        // The pins are the foci, e · a either side of the centre. At the right end of the axis the
        // two distances are a + e · a and a - e · a, which add up to 2a.
        EXPECT_TRUE(near(pins[0].center, content.center() - Vec2{e * a, 0})) << t;
        EXPECT_TRUE(near(pins[1].center, content.center() + Vec2{e * a, 0})) << t;
        const auto curve = paths_of_width(canvas.list, 2.0F);
        ASSERT_EQ(curve.size(), 1u);
        EXPECT_EQ(curve[0].stroke.color, RAINBOW[6]);
        EXPECT_EQ(curve[0].points.size(), 182u) << t;  // the whole way round
        // The wide line under the curve follows exactly the same points.
        EXPECT_EQ(paths_of_width(canvas.list, 6.0F)[0].points, curve[0].points);
        for (const Vec2 p : curve[0].points)
            EXPECT_NEAR(collision_length(p, pins[0].center) + collision_length(p, pins[1].center), 2 * a, 1e-2) << t;
        // The pen is back at the right end of the major axis; both strings reach it.
        const auto pen = circles_of_radius(canvas.list, 5.0F);
        ASSERT_EQ(pen.size(), 1u);
        EXPECT_EQ(pen[0].fill, kCaptionWhite);
        EXPECT_TRUE(near(pen[0].center, content.center() + Vec2{a, 0}, 1e-2F)) << t;
        const auto strings = paths_of_width(canvas.list, 1.4F);
        ASSERT_EQ(strings.size(), 2u);
        EXPECT_EQ(strings[0].points, (std::vector<Vec2>{pins[0].center, pen[0].center}));
        EXPECT_EQ(strings[1].points, (std::vector<Vec2>{pins[1].center, pen[0].center}));
    }
    // At the start the pen has not moved and the curve is two points on it;
    // a quarter of the way round it is at the top (counter-clockwise).
    SceneTestCanvas start;
    paint_gardener_ellipse(start.canvas, kCollisionRect, 0.0);
    EXPECT_EQ(paths_of_width(start.list, 2.0F)[0].points.size(), 2u);
    SceneTestCanvas quarter;
    // A quarter of the 5.95 s of drawing, in the first ellipse with e = 0.6, so b = a · √(1 -
    // 0.36) = 0.8a. Subtracting it from y means upwards.
    paint_gardener_ellipse(quarter.canvas, kCollisionRect, 5.95 / 4);
    const float b = a * std::sqrt(1 - 0.36F);
    EXPECT_TRUE(near(circles_of_radius(quarter.list, 5.0F)[0].center, content.center() - Vec2{0, b}, 1e-2F));
}

TEST(CollisionScenes, PursuitBugsReplayTheirStepsAndLeaveAWebOfChaseLines) {
    struct Case {
        double t;
        std::size_t bugs;
        std::size_t steps;
    };
    // Each number of bugs has 10 s, from 3 to 7, and at 50 s it starts again with 3. 180 steps
    // after 4.25 s means the 360 steps are done at 8.5 s, so the cases at 9 s show the finished
    // web.
    const Case cases[] = {{0.0, 3, 0},    {9.0, 3, 360},  {14.25, 4, 180}, {29.0, 5, 360},
                          {39.0, 6, 360}, {49.0, 7, 360}, {50.0, 3, 0}};
    for (const auto& c : cases) {
        const Rect content = content_of(kCollisionRect, "Where will they all meet?", "x");
        const float radius = 0.45F * std::min(content.width(), content.height());
        SceneTestCanvas canvas;
        paint_pursuit(canvas.canvas, kCollisionRect, c.t);
        EXPECT_EQ(texts(canvas.list).back(), "bugs: " + std::to_string(c.bugs)) << c.t;
        const auto thin = paths_of_width(canvas.list, 1.0F);
        ASSERT_FALSE(thin.empty());
        // The polygon through the start corners, closed on the first.
        const auto& polygon = thin[0].points;
        ASSERT_EQ(polygon.size(), c.bugs + 1) << c.t;
        EXPECT_TRUE(near(polygon[0], content.center() - Vec2{0, radius}));
        EXPECT_EQ(polygon.front(), polygon.back());
        EXPECT_EQ(thin[0].stroke.color, kStatusGrey);
        // One set of chase lines every 12 steps: 30 sets over 360.
        const std::size_t sets = (c.steps + 11) / 12;
        EXPECT_EQ(thin.size() - 1, sets * c.bugs) << c.t;
        const auto trails = paths_of_width(canvas.list, 1.6F);
        // With no steps there is no trail, as a line needs two points.
        ASSERT_EQ(trails.size(), c.steps > 1 ? c.bugs : 0u) << c.t;
        for (const auto& trail : trails)
            EXPECT_EQ(trail.points.size(), c.steps) << c.t;
        const auto dots = circles_of_radius(canvas.list, 4.5F);
        ASSERT_EQ(dots.size(), c.bugs);
        if (c.steps == 0) {
            for (std::size_t i = 0; i < c.bugs; ++i)
                EXPECT_EQ(dots[i].center, polygon[i]) << c.t;
        }
        // Three or four bugs meet in the middle within their 360 steps; five
        // to seven are still apart when the steps end.
        const float step = 1.6F * radius / 360;
        if (c.steps == 360) {
            for (const auto& dot : dots) {
                const float off = collision_length(dot.center, content.center());
                if (c.bugs <= 4)
                    EXPECT_LT(off, 2 * step) << c.t;
                else
                    EXPECT_GT(off, 5 * step) << c.t;
            }
        }
    }
}

}  // namespace collision_scenes_test
}  // namespace vorlinth_desktop
