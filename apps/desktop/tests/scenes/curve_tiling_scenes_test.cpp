/*
 * Paints the parabolic mirror, tautochrone, honeycomb and caustic scenes at chosen times and
 * compares the recorded shapes with geometry worked out here from the content rect. Shapes are
 * told apart by circle radius, by stroke or fill, and by a path's number of points, so a change to
 * one of these in a scene makes the lookups here find nothing. The captions handed to the content
 * helper have to be the ones the scene shows, because the expected positions start from that rect.
 * The scenes repeat in time, and several tests look at a later cycle as well as the first.
 */
#include "vorlinth_desktop/scenes/math/curve_tiling_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math_space_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace curve_tiling_scenes_test {

using math_space_probe::circles_of_radius;
using math_space_probe::content_of;
using math_space_probe::near;
using math_space_probe::paths;
using math_space_probe::texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The origin is away from zero, so a position computed without the rect's offset comes out wrong.
constexpr Rect kCurveSceneRect{{20, 30}, {660, 510}};

TEST(CurveScenes, TheMirrorAtTheCycleStartHasNoRaysAndTheHeadsOnTheTopEdge) {
    const Rect content = content_of(kCurveSceneRect, "Will they all hit the same point?", "parabolic mirror");
    const auto mirror = curve_scenes::mirror_shape(content);
    // The rim stands 0.45·h above the vertex.
    EXPECT_NEAR(mirror.vertex_y - mirror.half_width * mirror.half_width / (4 * mirror.focal),
                mirror.vertex_y - 0.45F * content.height(), 1e-3);
    // All three times are multiples of 6 s, where a cycle begins.
    for (const double t : {0.0, 6.0, 60.0}) {
        SceneTestCanvas scene;
        paint_parabolic_mirror(scene.canvas, kCurveSceneRect, t);
        // Rays are the two-point paths. At the start they have no length yet, and none may be
        // recorded.
        EXPECT_TRUE(paths(scene.list, 2).empty()) << t;
        ASSERT_EQ(paths(scene.list, 61).size(), 2u) << t;  // the mirror, faint then bright
        const auto heads = circles_of_radius(scene.list, 4.0F);
        ASSERT_EQ(heads.size(), 11u) << t;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            EXPECT_NEAR(heads[i].center.y, content.min.y, 1e-3) << t;
            // Eleven heads spread evenly from −0.9 to 0.9 of the half width, 0.18 apart, which
            // puts head 5 on the axis.
            const float x = -0.9F * mirror.half_width + 1.8F * mirror.half_width * static_cast<float>(i) / 10;
            EXPECT_NEAR(heads[i].center.x, content.center().x + x, 1e-3) << t;
            EXPECT_EQ(heads[i].fill, rainbow(static_cast<float>(i) / 11));
        }
        const auto focus = circles_of_radius(scene.list, 3.0F);
        ASSERT_EQ(focus.size(), 1u) << t;
        EXPECT_EQ(focus[0].fill, kSceneGold);
        EXPECT_TRUE(near(focus[0].center, {content.center().x, mirror.vertex_y - mirror.focal}));
    }
}

TEST(CurveScenes, TheOutermostAndMiddleRaysReachTheFocusInTheSameFrame) {
    const Rect content = content_of(kCurveSceneRect, "Will they all hit the same point?", "parabolic mirror");
    const auto mirror = curve_scenes::mirror_shape(content);
    const float fall = mirror.vertex_y - content.min.y;
    // A ray at distance x falls x²/(4·f) less than the middle one but then has that much further
    // to go to the focus, so the whole path is fall + focal for any ray. At a speed of 0.55·fall
    // per second, a fall of 400 and a focal length of 100 would take 500 / 220, about 2.27 s.
    const double meet = (fall + mirror.focal) / (0.55 * fall);
    // The meeting has to come before the 6 s cycle ends, or the frames below would show the next
    // cycle.
    ASSERT_LT(meet, 6.0);
    const Vec2 focus{content.center().x, mirror.vertex_y - mirror.focal};
    for (const double cycle : {0.0, 12.0}) {
        SceneTestCanvas scene;
        paint_parabolic_mirror(scene.canvas, kCurveSceneRect, cycle + meet);
        const auto heads = circles_of_radius(scene.list, 4.0F);
        ASSERT_EQ(heads.size(), 11u);
        // The two outermost rays and the middle one have the largest and the smallest detour at
        // the mirror, so they show any difference in path length best.
        for (const std::size_t i : {0U, 5U, 10U})
            EXPECT_TRUE(near(heads[i].center, focus, 0.1F))
                << i << ": " << heads[i].center.x << ',' << heads[i].center.y;
        // Each ray now shows its incoming and its reflected line.
        EXPECT_EQ(paths(scene.list, 2).size(), 22u);
    }
    // A moment earlier the middle ray, which falls furthest, is still short
    // of the focus, and so are the outer ones.
    SceneTestCanvas before;
    // 0.3 s at that speed is 0.165 of the fall still to go.
    paint_parabolic_mirror(before.canvas, kCurveSceneRect, meet - 0.3);
    const auto heads = circles_of_radius(before.list, 4.0F);
    for (const std::size_t i : {0U, 5U, 10U})
        EXPECT_FALSE(near(heads[i].center, focus, 5.0F)) << i;
}

TEST(CurveScenes, TautochroneBeadsStartHighOnTheRightAndMeetAtTheBottomWithAFlash) {
    const Rect content = content_of(kCurveSceneRect, "Will they all reach the bottom together?", "cycloid");
    // One arch of a cycloid is 2πR wide and 2R high. 6.597345 is 2.1π, so both divisors leave a
    // little room around the curve, and the tighter direction decides R.
    const float radius = std::min(content.width() / 6.597345F, content.height() / 2.3F);
    // The curve is 2R high and centred in the content, so its lowest point lies R below the
    // centre.
    const Vec2 bottom{content.center().x, content.center().y + radius};

    SceneTestCanvas start;
    paint_tautochrone(start.canvas, kCurveSceneRect, 0.0);
    const auto beads = circles_of_radius(start.list, 5.0F);
    ASSERT_EQ(beads.size(), 6u);
    for (std::size_t j = 0; j < beads.size(); ++j) {
        EXPECT_GT(beads[j].center.x, bottom.x) << j;
        EXPECT_LT(beads[j].center.y, bottom.y) << j;
        if (j > 0) {
            EXPECT_LT(beads[j].center.y, beads[j - 1].center.y) << j;  // higher the larger the swing
        }
    }
    // Bead 5 has gone 0.95 of the arc from the bottom to the cusp (4R).
    const float phi = curve_scenes::tautochrone_parameter(5, 0.0);
    EXPECT_NEAR(4 * radius * std::sin(phi / 2), 0.95F * 4 * radius, 1e-3F * radius);
    // Radius 9 is also each bead's glow, in the bead's colour: the flash is
    // the gold one.
    const auto gold = [](const std::vector<ui_toolkit::CircleShape>& circles) {
        std::vector<ui_toolkit::CircleShape> found;
        for (const auto& c : circles)
            if (c.fill == kSceneGold) found.push_back(c);
        return found;
    };
    EXPECT_TRUE(gold(circles_of_radius(start.list, 9.0F)).empty());
    EXPECT_EQ(paths(start.list, 81).size(), 2u);

    // With 0.9·t as the phase, these are a quarter and three quarters of a swing, about 1.75 s and
    // 5.24 s. The beads pass the bottom from the right the first time and from the left the
    // second.
    for (const double t : {std::numbers::pi / 1.8, std::numbers::pi / 0.9 + std::numbers::pi / 1.8}) {
        SceneTestCanvas together;
        paint_tautochrone(together.canvas, kCurveSceneRect, t);
        const auto at_bottom = circles_of_radius(together.list, 5.0F);
        ASSERT_EQ(at_bottom.size(), 6u);
        for (const auto& bead : at_bottom)
            EXPECT_TRUE(near(bead.center, bottom, 0.01F * radius)) << t;
        const auto flash = gold(circles_of_radius(together.list, 9.0F));
        ASSERT_EQ(flash.size(), 1u) << t;
        EXPECT_EQ(flash[0].fill, kSceneGold);
        EXPECT_TRUE(near(flash[0].center, bottom));
        EXPECT_EQ(circles_of_radius(together.list, 25.2F).size(), 1u);
    }
}

TEST(CurveScenes, HoneycombGrowthAndTheGridOfANinetySquareContent) {
    // A cycle lasts 8 s: circles until 2, growth until 6, full hexagons until 8. At 8 it drops
    // back to 0, and 12 s equals 4 s.
    const std::pair<double, float> growth[] = {{0, 0}, {1.99, 0}, {2, 0}, {4, 0.5F},
                                               {6, 1}, {7.9, 1},  {8, 0}, {12, 0.5F}};
    for (const auto& [t, g] : growth)
        EXPECT_NEAR(curve_scenes::honeycomb_growth(t), g, 1e-5) << t;

    // Cells of size 10 stand on a corner, so columns are 10·√3 = 17.32 apart and rows 15. 90 /
    // 17.32 is 5.2, which gives 6 columns, and 90 / 15 is 6, which gives 7 rows, as the cells at
    // both ends count.
    const auto grid = curve_scenes::honeycomb_grid({{0, 0}, {90, 90}});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->size, 10);
    EXPECT_EQ(grid->columns, 6);
    EXPECT_EQ(grid->rows, 7);
    // With cells of the size above this width would take some 6e28 columns; the answer is no grid
    // instead of a count that cannot be held.
    EXPECT_EQ(curve_scenes::honeycomb_grid({{0, 0}, {1e30F, 90}}), std::nullopt);

    // Row 6 lies below bottom − 5 and the odd rows' sixth cell beyond the
    // right edge: 3 rows of 6 and 3 of 5 cells are drawn.
    const char* title = "Why do bees build hexagons?";
    // Works backwards from the content size to the scene rect, so that the painted grid is the one
    // computed above. The two assertions that follow confirm it before cells are counted.
    const Rect rect = math_space_probe::rect_for_content(90, 90, title, "no gaps, least wax");
    const Rect content = content_of(rect, title, "no gaps, least wax");
    ASSERT_NEAR(content.width(), 90, 1e-3);
    ASSERT_NEAR(content.height(), 90, 1e-3);
    SceneTestCanvas scene;
    paint_honeycomb(scene.canvas, rect, 1.0);
    // An outline has 37 points: 36 steps of 10° and the first point again to close it. Row 5 is
    // centred at 10 + 75 = 85, just on the limit, and is still drawn.
    const auto cells = paths(scene.list, 37);
    ASSERT_EQ(cells.size(), 33u);
    EXPECT_EQ(paths(scene.list).size(), 33u);
    for (const auto& cell : cells) {
        EXPECT_EQ(cell.stroke.width, 1.6F);
        EXPECT_EQ(cell.points.front(), cell.points.back());
    }
}

TEST(CurveScenes, HoneycombCirclesFirstThenClosedHexagonsThatShareEdges) {
    const Rect rect{{0, 0}, {400, 400}};
    const Rect content = content_of(rect, "Why do bees build hexagons?", "no gaps, least wax");
    const auto grid = curve_scenes::honeycomb_grid(content);
    ASSERT_TRUE(grid);
    const float s = grid->size;
    // The distance from the centre to a flat side, 8.66 for a size of 10. Two neighbours in a row
    // are twice this apart.
    const float inradius = s * std::numbers::sqrt3_v<float> / 2;
    const Vec2 first{content.min.x, content.min.y + s};  // row 0, column 0

    SceneTestCanvas circles;
    paint_honeycomb(circles.canvas, rect, 1.5);
    const auto round = paths(circles.list, 37);
    ASSERT_FALSE(round.empty());
    // Before growth starts the outline is a true circle, so all its points are equally far from
    // the centre; 0.7 of the inradius keeps neighbours apart.
    for (const Vec2 p : round[0].points)
        EXPECT_NEAR(std::hypot(p.x - first.x, p.y - first.y), 0.7F * inradius, 1e-3);

    for (const double t : {6.0, 7.5}) {
        SceneTestCanvas hexagons;
        paint_honeycomb(hexagons.canvas, rect, t);
        const auto cells = paths(hexagons.list, 37);
        // The comparison below needs two neighbours from the same row.
        ASSERT_GE(cells.size(), 2u);
        const auto& a = cells[0].points;                                              // row 0, column 0
        const auto& b = cells[1].points;                                              // row 0, column 1
        EXPECT_NEAR(std::hypot(a[0].x - first.x, a[0].y - first.y), inradius, 1e-3);  // the flat right side
        EXPECT_NEAR(std::hypot(a[3].x - first.x, a[3].y - first.y), s, 1e-3);         // a corner at 30°
        // The right side of one cell is the left side of its neighbour.
        EXPECT_TRUE(near(a[0], b[18], 1e-3F)) << t;
        EXPECT_TRUE(near(a[3], b[15], 1e-3F)) << t;
        EXPECT_TRUE(near(a[33], b[21], 1e-3F)) << t;
    }
}

TEST(CurveScenes, TheCausticStartsWithTheRingAloneAndChangesItsMultiplierEveryNineSeconds) {
    // Five multipliers of 9 s each make a cycle of 45 s. A negative time counts as the start and
    // gives 2, where wrapping round would give 6.
    const std::pair<double, std::uint32_t> multipliers[] = {{0, 2},  {8.99, 2}, {9, 3},  {18, 4},
                                                            {27, 5}, {36, 6},   {45, 2}, {-1, 2}};
    for (const auto& [t, m] : multipliers)
        EXPECT_EQ(curve_scenes::caustic_multiplier(t), m) << t;
    // Chords are added evenly over 6.3 s, so 3.15 s shows 100. The full 200 then stay until the
    // multiplier changes at 9 s and the count begins again from 0.
    const std::pair<double, std::uint32_t> chords[] = {{0, 0}, {3.15, 100}, {6.3, 200}, {8.9, 200}, {9, 0}};
    for (const auto& [t, n] : chords)
        EXPECT_EQ(curve_scenes::caustic_chords(t), n) << t;

    for (const auto& [t, label] : {std::pair{0.0, "× 2"}, std::pair{9.0, "× 3"}}) {
        SceneTestCanvas scene;
        paint_caustic(scene.canvas, kCurveSceneRect, t);
        EXPECT_TRUE(paths(scene.list).empty()) << t;
        const auto rings = math_space_probe::stroked_circles(scene.list);
        ASSERT_EQ(rings.size(), 3u);
        // The ring is drawn three times, widest and faintest first, so that the bright line ends
        // up on top of its glow.
        EXPECT_EQ(rings[0].stroke, (ui_toolkit::Stroke{9.0F, ui_toolkit::Color{8, 14, 15, 15}}));
        EXPECT_EQ(rings[1].stroke, (ui_toolkit::Stroke{5.0F, ui_toolkit::Color{19, 35, 38, 38}}));
        EXPECT_EQ(rings[2].stroke, (ui_toolkit::Stroke{2.5F, kRingCyan}));
        const auto shown = texts(scene.list);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "What shape will the light draw?");
        EXPECT_EQ(shown[1].text, label);
        EXPECT_EQ(shown[1].format.color, kSceneGold);
    }

    // Chord i joins point i to point 3·i of the 200, from the left.
    const Rect content = content_of(kCurveSceneRect, "What shape will the light draw?", "× 3");
    const float radius = 0.45F * std::min(content.width(), content.height());
    SceneTestCanvas chords_shown;
    // 6.5 s into the turn of multiplier 3, just past the 6.3 s at which the last chord appears.
    paint_caustic(chords_shown.canvas, kCurveSceneRect, 9 + 6.5);
    const auto lines = paths(chords_shown.list, 2);
    // Chords 0 and 100 join a point to itself, since 300 − 200 is 100, yet they are recorded too
    // and belong to the count.
    ASSERT_EQ(lines.size(), 200u);
    const float step = 2 * std::numbers::pi_v<float> / 200;
    // The half turn added by the callers puts point 0 at the left end of the circle.
    const auto on_circle = [&](float angle) {
        return Vec2{content.center().x + radius * std::cos(angle), content.center().y + radius * std::sin(angle)};
    };
    EXPECT_TRUE(near(lines[0].points[0], {content.center().x - radius, content.center().y}, 1e-2F));
    EXPECT_TRUE(near(lines[7].points[0], on_circle(7 * step + std::numbers::pi_v<float>), 1e-2F));
    // 7·3 is 21, which is below 200 and needs no wrapping.
    EXPECT_TRUE(near(lines[7].points[1], on_circle(21 * step + std::numbers::pi_v<float>), 1e-2F));
    EXPECT_EQ(lines[0].stroke.color, scale_color(kSunYellow, 0.45F));
}

TEST(CurveScenes, ATinySceneDrawsOnlyItsCaption) {
    for (const auto paint : {paint_parabolic_mirror, paint_tautochrone, paint_honeycomb, paint_caustic}) {
        SceneTestCanvas scene;
        // At 3 s each of these scenes has more than its caption to draw when there is room, so
        // text alone shows that the small rect stopped the drawing. An empty list passes as well.
        paint(scene.canvas, {{0, 0}, {30, 20}}, 3.0);
        for (const auto& clipped : scene.list)
            EXPECT_TRUE(std::holds_alternative<ui_toolkit::TextShape>(clipped.shape));
    }
}

}  // namespace curve_tiling_scenes_test
}  // namespace vorlinth_desktop
