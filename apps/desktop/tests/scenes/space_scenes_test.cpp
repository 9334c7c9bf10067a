/*
 * Paints the black hole, solar system, rosette and planet alignment scenes at chosen times and
 * compares the recorded shapes with positions worked out from the formulas. Shapes are found by
 * circle radius or by the number of points in a path, so a change to either in a scene also
 * changes what the tests find. Expected places lie inside the rect that content_of gives for a
 * scene's title and subtitle, and lengths are fractions of that rect's shorter side. Where a scene
 * has a cycle, times are taken at its start, at its turning points and just beside its limits.
 */
#include "vorlinth_desktop/scenes/space/space_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math_space_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace space_scenes_test {

using math_space_probe::circles_of_radius;
using math_space_probe::content_of;
using math_space_probe::near;
using math_space_probe::paths;
using math_space_probe::stroked_circles;
using math_space_probe::texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Shared by the tests where the shape of the area does not matter; the solar tests bring their own
// rects because the number of visible orbits depends on it.
constexpr Rect kSpaceSceneRect{{0, 0}, {640, 480}};

TEST(SpaceScenes, BlackHoleStarsStartAtPeriapsisAndRunOnKeplerEllipses) {
    const Rect content =
        content_of(kSpaceSceneRect, "How do we know there's a black hole here?", "stars orbit an invisible point");
    // Star orbits are given in multiples of this unit, so they scale with the content rect.
    const float unit = 0.3F * std::min(content.width(), content.height());
    const Vec2 c = content.center();
    SceneTestCanvas scene;
    paint_black_hole(scene.canvas, kSpaceSceneRect, 0.0);
    const auto hole = circles_of_radius(scene.list, 9.0F);
    ASSERT_FALSE(hole.empty());
    EXPECT_EQ(hole[0].fill, (ui_toolkit::Color{0, 0, 0, 255}));
    const auto rim = stroked_circles(scene.list);
    ASSERT_EQ(rim.size(), 1u);
    EXPECT_EQ(rim[0].radius, 11);
    EXPECT_EQ(rim[0].stroke, (ui_toolkit::Stroke{1.5F, {102, 56, 23, 102}}));
    // One path of 91 points for the ellipse of each of the six stars.
    EXPECT_EQ(paths(scene.list, 91).size(), 6u);

    const auto heads = circles_of_radius(scene.list, 4.0F);
    ASSERT_EQ(heads.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& star = space_scenes::kBlackHoleStars[i];
        // The nearest distance of an ellipse is a(1 - e) and the farthest a(1 + e). With a = 1 and
        // e = 0.5 a star would start 0.5 units out and be 1.5 units out half a period later. At
        // time 0 it lies in the direction omega.
        const float periapsis = star.a * unit * (1 - star.e);
        EXPECT_TRUE(near(heads[i].center,
                         {c.x + periapsis * std::cos(star.omega), c.y + periapsis * std::sin(star.omega)}, 1e-3F))
            << i;
        EXPECT_EQ(heads[i].fill, rainbow(static_cast<float>(i) / 6));
    }
    // A fixed number for the last star: the loop above reads the star table and would follow a
    // change there, while this line would fail.
    EXPECT_NEAR(std::hypot(heads[5].center.x - c.x, heads[5].center.y - c.y), 0.0315F * unit, 1e-3F);

    for (std::size_t i = 0; i < 6; ++i) {
        const auto& star = space_scenes::kBlackHoleStars[i];
        // Half a period on, the star is at the far end of its ellipse.
        const Vec2 far = space_scenes::black_hole_star_offset(i, unit, star.period / 2);
        EXPECT_NEAR(std::hypot(far.x, far.y), star.a * unit * (1 + star.e), 1e-3F * unit) << i;
        // Nearer the hole it moves faster: the same 0.2 s covers more ground.
        const Vec2 p0 = space_scenes::black_hole_star_offset(i, unit, 0);
        const Vec2 p1 = space_scenes::black_hole_star_offset(i, unit, 0.2);
        const Vec2 q1 = space_scenes::black_hole_star_offset(i, unit, star.period / 2 + 0.2);
        EXPECT_GT(std::hypot(p1.x - p0.x, p1.y - p0.y), std::hypot(q1.x - far.x, q1.y - far.y)) << i;
        // Time 3 is an ordinary moment on the orbit, so one period later the star must be back at
        // the same place, not merely at the nearest point.
        const Vec2 later = space_scenes::black_hole_star_offset(i, unit, 3 + star.period);
        EXPECT_TRUE(near(later, space_scenes::black_hole_star_offset(i, unit, 3), 1e-2F)) << i;
    }
}

TEST(SpaceScenes, TheSolarViewBreathesFromOnePointEightToThirtyFourAstronomicalUnits) {
    // A full cycle takes 24 s: narrowest at 0, widest at 12 and back again at 24.
    EXPECT_NEAR(space_scenes::solar_view_radius(0), 1.8F, 1e-4);
    EXPECT_NEAR(space_scenes::solar_view_radius(12), 34.0F, 1e-3);
    EXPECT_NEAR(space_scenes::solar_view_radius(24), 1.8F, 1e-4);

    struct SolarCase {
        Rect rect;
        double t;
        const char* subtitle;
        std::size_t planets;
    };
    // Jupiter's orbit at 1.8 AU is 1.39·min(w, h): it fits a wide content
    // rect and not a square one.
    const SolarCase cases[] = {
        {{{0, 0}, {520, 520}}, 0.0, "view: 1.8 AU", 4},
        {{{0, 0}, {640, 420}}, 0.0, "view: 1.8 AU", 5},
        {{{0, 0}, {520, 520}}, 12.0, "view: 34.0 AU", 8},
    };
    for (const auto& sc : cases) {
        const Rect content = content_of(sc.rect, "How big is our solar system?", sc.subtitle);
        const float side = std::min(content.width(), content.height());
        SceneTestCanvas scene;
        paint_solar_system(scene.canvas, sc.rect, sc.t);
        const auto shown = texts(scene.list);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, sc.subtitle);
        const auto orbits = stroked_circles(scene.list);
        // Orbits are painted from the innermost outwards, so the count also tells which planets
        // are shown. With 4 the last is Mars, and the fixed indices below rely on that order.
        ASSERT_EQ(orbits.size(), sc.planets) << sc.subtitle;
        if (sc.t == 0) {
            // The view radius spans 0.48 of the shorter side. Mars at 1.52 AU in a view of 1.8 AU
            // gives 1.52 / 1.8 × 0.48 = 0.405.
            EXPECT_NEAR(orbits[3].radius, 0.405F * side, 1e-3F * side);  // Mars
            EXPECT_EQ(circles_of_radius(scene.list, 14.0F).size(), 1u);  // the sun at its largest
        } else {
            // Neptune at about 30.1 AU in the widest view gives 30.1 / 34 × 0.48, or about 0.424.
            EXPECT_NEAR(orbits[7].radius, 0.424F * side, 1e-3F * side);  // Neptune
        }
        for (std::size_t i = 0; i < orbits.size(); ++i)
            EXPECT_EQ(orbits[i].stroke,
                      (ui_toolkit::Stroke{1.0F, scale_color(rainbow(static_cast<float>(i) / 8), 0.3F)}));
        EXPECT_EQ(circles_of_radius(scene.list, 3.5F).size(), sc.planets);
    }
}

TEST(SpaceScenes, SolarLabelsShowOnlyForOrbitsWiderThanEighteenPoints) {
    // Works backwards from the content to the outer rect, so the scale is known: 0.48 × 500 / 34
    // is about 7.06 points per AU. Mars then orbits at about 11 points, under the limit of 18, and
    // Jupiter at about 37.
    const Rect rect = math_space_probe::rect_for_content(500, 500, "How big is our solar system?", "view: 34.0 AU");
    SceneTestCanvas scene;
    paint_solar_system(scene.canvas, rect, 12.0);
    const auto shown = texts(scene.list);
    // Title, subtitle and four names. That is why label k is text k + 2, while its planet is
    // circle k + 4, after the four inner planets without a label.
    ASSERT_EQ(shown.size(), 6u);
    const char* names[] = {"Jupiter", "Saturn", "Uranus", "Neptune"};
    const auto planets = circles_of_radius(scene.list, 3.5F);
    ASSERT_EQ(planets.size(), 8u);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& label = shown[k + 2];
        EXPECT_EQ(label.text, names[k]);
        EXPECT_EQ(label.format.size, 11);
        EXPECT_EQ(label.format.color, rainbow(static_cast<float>(k + 4) / 8));
        // Anchored by its bottom-left corner 6 points right of and above the planet.
        const Vec2 planet = planets[k + 4].center;
        // The label's position is its top edge, so its height is subtracted to put the bottom edge
        // 6 points above the planet.
        EXPECT_TRUE(near(label.pos, {planet.x + 6, planet.y - 6 - label.size.y}, 1e-3F)) << names[k];
    }
}

TEST(SpaceScenes, RosettePrecessionsAndTheStartOfACycle) {
    // The precession changes every 20 s through 59, 90, 40 and 120 degrees, and 80 s starts the
    // round again. At 19.9 s the first value still holds.
    const std::pair<double, const char*> subtitles[] = {
        {0, "precession: 59° per orbit"},   {20, "precession: 90° per orbit"}, {40, "precession: 40° per orbit"},
        {60, "precession: 120° per orbit"}, {80, "precession: 59° per orbit"}, {19.9, "precession: 59° per orbit"},
    };
    for (const auto& [t, subtitle] : subtitles) {
        SceneTestCanvas scene;
        paint_rosette_orbit(scene.canvas, kSpaceSceneRect, t);
        const auto shown = texts(scene.list);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, subtitle) << t;
    }

    const Rect content = content_of(kSpaceSceneRect, "What is a rosette orbit?", "precession: 59° per orbit");
    // This is the p of an orbit r = p / (1 + e cos θ). The divisor 1.6 below is its nearest point,
    // at angle 0, with e = 0.6.
    const float p = 0.46F * 0.4F * std::min(content.width(), content.height());
    const Vec2 start{content.center().x + p / 1.6F, content.center().y};
    // Time 40 also begins a 20 s cycle, so the curve must have been dropped and started anew.
    for (const double t : {0.0, 40.0}) {
        SceneTestCanvas scene;
        paint_rosette_orbit(scene.canvas, kSpaceSceneRect, t);
        const auto both = paths(scene.list);
        ASSERT_EQ(both.size(), 2u);
        for (const auto& path : both) {
            // With no length yet, the path still has two points, both on the start.
            ASSERT_EQ(path.points.size(), 2u);
            EXPECT_TRUE(near(path.points[0], start, 1e-3F));
            EXPECT_TRUE(near(path.points[1], start, 1e-3F));
        }
        // The wide, faint stroke is painted first, so the thin bright one lies over it as a line
        // over its glow.
        EXPECT_EQ(both[0].stroke, (ui_toolkit::Stroke{5.0F, {15, 11, 20, 20}}));
        EXPECT_EQ(both[1].stroke, (ui_toolkit::Stroke{1.3F, {185, 140, 255, 255}}));
        const auto body = circles_of_radius(scene.list, 4.5F);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_TRUE(near(body[0].center, start, 1e-3F));
    }
    // Grown and resting: 902 points, pink.
    SceneTestCanvas grown;
    paint_rosette_orbit(grown.canvas, kSpaceSceneRect, 19.0);
    const auto full = paths(grown.list, 902);
    ASSERT_EQ(full.size(), 2u);
    // The line is violet while it starts and has turned pink once the curve is complete.
    EXPECT_EQ(full[1].stroke.color, (ui_toolkit::Color{255, 111, 181, 255}));
}

TEST(SpaceScenes, PlanetsLineUpEveryTwelveYearsAndHalfOfThemAtYearSix) {
    const Rect content = content_of(kSpaceSceneRect, "Will they ever line up again?", "year 0.0 — line up every 12");
    const float reach = 0.46F * std::min(content.width(), content.height());
    const Vec2 c = content.center();
    // The five orbits are evenly spaced from 0.376 of the reach for the first to 0.156 × 5 + 0.22
    // = 1 for the last.
    const auto radius = [&](std::size_t i) { return (static_cast<float>(i + 1) * 0.78F / 5 + 0.22F) * reach; };

    SceneTestCanvas start;
    paint_planet_alignment(start.canvas, kSpaceSceneRect, 0.0);
    EXPECT_EQ(texts(start.list)[1].text, "year 0.0 — line up every 12");
    auto heads = circles_of_radius(start.list, 4.5F);
    ASSERT_EQ(heads.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(near(heads[i].center, {c.x, c.y - radius(i)}, 1e-3F)) << i;
    // The alignment line is the only path with two points, so asking for that length tells whether
    // it is shown.
    const auto line = paths(start.list, 2);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].stroke, (ui_toolkit::Stroke{2.0F, {179, 147, 44, 179}}));
    EXPECT_TRUE(near(line[0].points[0], c));
    // The line ends on the outermost orbit, where the last planet stands.
    EXPECT_TRUE(near(line[0].points[1], {c.x, c.y - reach}, 1e-3F));
    EXPECT_EQ(start.list.back().shape, ui_toolkit::Shape(line[0]));  // over the planets
    EXPECT_NEAR(radius(0) / reach, 0.376F, 1e-5);

    SceneTestCanvas half;
    // A year lasts 0.8 s, so year 6 comes at 4.8 s.
    paint_planet_alignment(half.canvas, kSpaceSceneRect, 6 * 0.8);
    EXPECT_EQ(texts(half.list)[1].text, "year 6.0 — line up every 12");
    EXPECT_TRUE(paths(half.list, 2).empty());
    heads = circles_of_radius(half.list, 4.5F);
    ASSERT_EQ(heads.size(), 5u);
    // Six years divided by the periods are 3, 2, 1.5, 1 and 0.5 turns. Whole turns bring a planet
    // back to the top, and half turns leave it straight below the centre.
    const bool at_top[] = {true, true, false, true, false};  // periods 2, 3, 4, 6, 12
    for (std::size_t i = 0; i < 5; ++i) {
        const float y = at_top[i] ? c.y - radius(i) : c.y + radius(i);
        EXPECT_TRUE(near(heads[i].center, {c.x, y}, 1e-2F * reach)) << i;
    }

    // Twelve years take 9.6 s, and the line shows within 0.2 s on either side of an alignment. So
    // 9.41, which is 0.19 s early, shows it and 9.39 does not.
    const std::pair<double, bool> lined[] = {{0.19, true}, {0.21, false}, {9.41, true}, {9.39, false}, {9.6, true}};
    for (const auto& [t, shows] : lined) {
        SceneTestCanvas scene;
        paint_planet_alignment(scene.canvas, kSpaceSceneRect, t);
        EXPECT_EQ(paths(scene.list, 2).size(), shows ? 1u : 0u) << t;
    }
}

}  // namespace space_scenes_test
}  // namespace vorlinth_desktop
