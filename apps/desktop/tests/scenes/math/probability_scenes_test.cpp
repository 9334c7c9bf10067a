/*
 * Checks the Galton board and the double slit in two ways: it paints them at chosen times and
 * measures the shapes, and it runs their id-driven random functions over 20000 ids to check the
 * statistics. galton_figure and slit_figure work out the expected layout from the content rect,
 * and the tests place shapes relative to it. A path or an offset belongs to an id, so a test can
 * ask for ball 0's path and then look for that ball on the canvas.
 */
#include "vorlinth_desktop/scenes/math/probability_scenes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "math_scene_probe.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace probability_scenes_test {

using math_scene_probe::circles;
using math_scene_probe::circles_of_radius;
using math_scene_probe::content_of;
using math_scene_probe::near;
using math_scene_probe::paths;
using math_scene_probe::paths_of_width;
using math_scene_probe::text_shape;
using math_scene_probe::texts;
using scene_testing::SceneTestCanvas;
using scene_testing::SceneTestGalley;
using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Rect kProbabilityRect{{0, 0}, {480, 320}};

struct GaltonFigure {
    Rect content;
    // u is a bin's width, v the drop from one peg row to the next, y1 the first row, y_top and
    // y_floor the ends of the bins, and b a falling ball's radius.
    float u, v, y1, y_top, y_floor, b;
};

GaltonFigure galton_figure(Rect rect) {
    const Rect c = content_of(rect, "Galton Board", "with momentum");
    GaltonFigure f{c, 0, 0, 0, 0, 0, 0};
    // A fourteenth of the width leaves half a bin free on each side of the thirteen bins; the
    // second term takes over on a low board and shrinks u with the height.
    f.u = std::min(c.width() / 14, 1.6F * (c.height() - 22) / 26);
    f.v = 0.85F * f.u;
    f.y1 = c.min.y + 32;
    f.y_top = f.y1 + 12 * f.v;
    f.y_floor = c.max.y - 18;
    f.b = std::clamp(0.16F * f.u, 1.8F, 4.5F);
    return f;
}

TEST(ProbabilityScenes, TheGaltonBoardBeforeItsFirstBallShowsTheBoardAndNoBalls) {
    const auto fig = galton_figure(kProbabilityRect);
    // 60.1 s is just after the restart: at 59.9 s the count still stands at 320.
    for (const double t : {0.0, 0.17, 60.1}) {
        SceneTestCanvas canvas;
        paint_galton_board(canvas.canvas, kProbabilityRect, t);
        EXPECT_EQ(texts(canvas.list), (std::vector<std::string>{"Galton Board", "with momentum",
                                                                "every peg: 9 in 10 keep direction", "0 balls"}))
            << t;
        const auto* subtitle =
            dynamic_cast<const SceneTestGalley*>(text_shape(canvas.list, "with momentum")->galley.get());
        EXPECT_EQ(subtitle->format.color, (Color{255, 140, 58, 255}));
        const auto* rule = text_shape(canvas.list, "every peg: 9 in 10 keep direction");
        const auto* rule_galley = dynamic_cast<const SceneTestGalley*>(rule->galley.get());
        EXPECT_EQ(rule_galley->format.size, 12);  // 480 / 40
        EXPECT_EQ(rule->pos.y, fig.content.min.y);
        EXPECT_FLOAT_EQ(rule->pos.x + rule_galley->size.x / 2, fig.content.center().x);
        // Only the 78 pegs: no ball, no stack.
        const auto all = circles(canvas.list);
        // Twelve rows of 1 to 12 pegs make 78. Row j, counted from 0, ends j / 2 bins right of the
        // centre, which puts the last peg 5.5u out and 11 rows down.
        EXPECT_EQ(all.size(), 78u) << t;
        for (const auto& peg : all) {
            EXPECT_EQ(peg.radius, 1.8F);
            EXPECT_EQ(peg.fill, (Color{108, 116, 151, 179}));
        }
        EXPECT_TRUE(near(all[0].center, {fig.content.center().x, fig.y1}));
        EXPECT_TRUE(near(all[77].center, {fig.content.center().x + 5.5F * fig.u, fig.y1 + 11 * fig.v}));
        // Fourteen dividers and the floor.
        const auto lines = paths(canvas.list);
        // Thirteen bins need fourteen dividers, from -6.5u to 6.5u about the centre.
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[0].points, (std::vector<Vec2>{{fig.content.center().x - 6.5F * fig.u, fig.y_top},
                                                      {fig.content.center().x - 6.5F * fig.u, fig.y_floor}}));
        EXPECT_EQ(lines[0].stroke, (ui_toolkit::Stroke{1.0F, kGuideLine}));
        EXPECT_EQ(lines[14].stroke, (ui_toolkit::Stroke{1.0F, kStatusGrey}));
        EXPECT_FLOAT_EQ(lines[14].points[1].x - lines[14].points[0].x, 13 * fig.u);
    }
}

TEST(ProbabilityScenes, GaltonBallsMostlyKeepTheirDirectionSoTheOuterBinsFillFastest) {
    // Paths step by one at every row; a ball that never flips runs
    // straight to an outer bin, 12 when it starts to the right.
    std::array<int, 13> bins{};
    // The checks on straight runs sit inside conditions; these flags prove that both kinds did
    // occur among the ids.
    bool straight_right = false, straight_left = false;
    const int balls = 20000;
    for (std::uint64_t id = 0; id < balls; ++id) {
        const GaltonPath path = galton_ball_path(id);
        ASSERT_EQ(path[0], 0);
        int flips = 0;
        for (std::size_t j = 0; j < 12; ++j) {
            ASSERT_EQ(std::abs(path[j + 1] - path[j]), 1);
            // The first step has no earlier direction to keep, so a flip can first happen at j =
            // 1, which leaves 11 chances in 12 steps.
            if (j > 0 && path[j + 1] - path[j] != path[j] - path[j - 1]) ++flips;
        }
        const int bin = galton_bin(path);
        ASSERT_GE(bin, 0);
        ASSERT_LE(bin, 12);
        ++bins[static_cast<std::size_t>(bin)];
        if (flips == 0 && path[1] == 1) {
            EXPECT_EQ(bin, 12);
            EXPECT_EQ(path, (GaltonPath{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
            straight_right = true;
        }
        if (flips == 0 && path[1] == -1) {
            EXPECT_EQ(bin, 0);
            straight_left = true;
        }
    }
    EXPECT_TRUE(straight_right);
    EXPECT_TRUE(straight_left);
    // Never flipping in 11 chances: 0.9^11, about 0.31 of the balls.
    EXPECT_NEAR((bins[0] + bins[12]) / double(balls), std::pow(0.9, 11), 0.02);
    EXPECT_LT(bins[6], bins[0] / 2);  // a U, not a bell
    // Bin 12's colour wraps to bin 0's.
    EXPECT_EQ(rainbow(12.0F / 12.0F), rainbow(0));
}

TEST(ProbabilityScenes, AGaltonBallHopsBetweenRowsThenDropsIntoItsBin) {
    const auto fig = galton_figure(kProbabilityRect);
    const float cx = fig.content.center().x;
    const GaltonPath first = galton_ball_path(0);
    const Color color = rainbow(static_cast<float>(galton_bin(first)) / 12.0F);
    struct Case {
        double t;
        Vec2 at;
    };
    // q is the time divided by 0.14 s: 0.42 s gives 3, 1.96 s gives 14. The rows last until q = 12
    // and the drop into the bin takes the next four, so q = 14 is (14 - 12) / 4 = half the way and
    // a ball lands at q = 16, or 2.24 s. Path entries count half bins from the centre, hence u /
    // 2.
    const Case cases[] = {
        // Ball 0 three rows down (q = 3): between rows 2 and 3 above its path's place.
        {0.42, {cx + static_cast<float>(first[3]) * fig.u / 2, fig.y1 + 2.5F * fig.v}},
        // Halfway down into its bin (q = 14).
        {1.96, {cx + static_cast<float>(first[12]) * fig.u / 2, fig.y_top + 0.5F * (fig.y_floor - fig.y_top)}},
        // Three quarters down (q = 15), a row's time before it lands.
        {2.1, {cx + static_cast<float>(first[12]) * fig.u / 2, fig.y_top + 0.75F * (fig.y_floor - fig.y_top)}},
    };
    for (const auto& c : cases) {
        SceneTestCanvas canvas;
        paint_galton_board(canvas.canvas, kProbabilityRect, c.t);
        // Falling balls have radius b and landed ones 0.9b. b must differ from the pegs' 1.8 here,
        // or the filter would return pegs as well. Ball 0 comes first among the falling ones.
        const auto heads = circles_of_radius(canvas.list, fig.b);
        ASSERT_FALSE(heads.empty()) << c.t;
        EXPECT_EQ(heads[0].fill, color);
        EXPECT_TRUE(near(heads[0].center, c.at, 0.01F)) << c.t << ' ' << heads[0].center.x << ',' << heads[0].center.y;
        EXPECT_EQ(texts(canvas.list).back(), "0 balls");
    }
    SceneTestCanvas landed;
    paint_galton_board(landed.canvas, kProbabilityRect, 2.25);
    EXPECT_EQ(texts(landed.list).back(), "1 balls");
    const auto stacked = circles_of_radius(landed.list, 0.9F * fig.b);
    ASSERT_EQ(stacked.size(), 1u);
    const int bin = galton_bin(first);
    // The first ball in a bin lies on the floor, 1.2b right of the bin's left divider. Bin 6 is
    // the middle one, so bin 0 starts at -6.5u.
    EXPECT_TRUE(near(stacked[0].center,
                     {cx + static_cast<float>(bin - 6) * fig.u - 0.5F * fig.u + 1.2F * fig.b, fig.y_floor - fig.b}));
}

TEST(ProbabilityScenes, AFullGaltonBinStopsDrawingButKeepsCounting) {
    // A low board: each bin holds a few balls only.
    const Rect low{{0, 0}, {480, 240}};
    const auto fig = galton_figure(low);
    SceneTestCanvas canvas;
    paint_galton_board(canvas.canvas, low, 59.9);  // every ball has landed
    EXPECT_EQ(texts(canvas.list).back(), "320 balls");
    const auto stacked = circles_of_radius(canvas.list, 0.9F * fig.b);
    // Fewer than 100 of the 320 counted balls are drawn; more than 13 means that some bin holds at
    // least two.
    EXPECT_LT(stacked.size(), 100u);
    EXPECT_GT(stacked.size(), 13u);
    for (const auto& ball : stacked)
        EXPECT_GE(ball.center.y, fig.y_top);
    // The outer bins are the ones that overflow: their tops touch y_top.
    const float highest = std::ranges::min(stacked, {}, [](const auto& c) { return c.center.y; }).center.y;
    EXPECT_LT(highest, fig.y_top + 2 * fig.b);
}

struct SlitFigure {
    Rect content;
    // cy is the middle height, x_b and x_s the barrier's and the screen's x, reach half their
    // height, and s each slit's distance from cy.
    float cy, x_b, reach, s, x_s;
};

SlitFigure slit_figure(Rect rect) {
    const Rect c = content_of(rect, "What comes through two tiny holes?");
    return {c,
            c.center().y,
            c.min.x + 0.42F * c.width(),
            0.42F * c.height(),
            0.08F * c.height(),
            c.max.x - 0.06F * c.width()};
}

TEST(ProbabilityScenes, TheDoubleSlitsBarrierScreenAndSourceAndItsLandedCount) {
    const auto fig = slit_figure(kProbabilityRect);
    SceneTestCanvas canvas;
    paint_double_slit(canvas.canvas, kProbabilityRect, 0.01);
    EXPECT_EQ(texts(canvas.list), (std::vector<std::string>{"What comes through two tiny holes?", "particles: 0"}));
    const auto lines = paths(canvas.list);
    ASSERT_EQ(lines.size(), 4u);
    const float x = fig.x_b, cy = fig.cy;
    // Each slit is an 8-point gap centred s above or below the middle, so the barrier is painted
    // as three pieces.
    EXPECT_EQ(lines[0].points, (std::vector<Vec2>{{x, cy - fig.reach}, {x, cy - fig.s - 4}}));
    EXPECT_EQ(lines[1].points, (std::vector<Vec2>{{x, cy - fig.s + 4}, {x, cy + fig.s - 4}}));
    EXPECT_EQ(lines[2].points, (std::vector<Vec2>{{x, cy + fig.s + 4}, {x, cy + fig.reach}}));
    EXPECT_EQ(lines[0].stroke, (ui_toolkit::Stroke{3.0F, {92, 100, 130, 153}}));
    EXPECT_EQ(lines[3].points, (std::vector<Vec2>{{fig.x_s, cy - fig.reach}, {fig.x_s, cy + fig.reach}}));
    const auto source = circles_of_radius(canvas.list, 5.0F);
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(source[0].fill, kSunYellow);
    EXPECT_TRUE(near(source[0].center, {fig.content.min.x + 0.08F * fig.content.width(), cy}));

    // 25 particles a second, each landing 0.8 s after it leaves.
    const std::pair<double, const char*> counts[] = {{0.79, "particles: 0"},
                                                     {0.85, "particles: 2"},
                                                     {2.01, "particles: 31"},
                                                     {39.99, "particles: 980"},
                                                     {40.5, "particles: 0"}};
    // Particle n leaves at n / 25 s, so floor((t - 0.8) · 25) + 1 have landed: at 2.01 s that is
    // floor(30.25) + 1 = 31. A cycle lasts 40 s; 40.5 s is 0.5 s into the next, before its first
    // landing.
    for (const auto& [t, text] : counts) {
        SceneTestCanvas at;
        paint_double_slit(at.canvas, kProbabilityRect, t);
        EXPECT_EQ(texts(at.list).back(), text) << t;
    }
}

TEST(ProbabilityScenes, DoubleSlitParticlesFlyThroughASlitAndLandInFringes) {
    const auto fig = slit_figure(kProbabilityRect);
    // Particle 1 at age 0.4 stands in its slit; particle 0 is past it.
    SceneTestCanvas canvas;
    paint_double_slit(canvas.canvas, kProbabilityRect, 0.44);
    const auto flying = circles_of_radius(canvas.list, 2.2F);
    ASSERT_GE(flying.size(), 2u);
    // Particle 1 leaves at 0.04 s, so at 0.44 s it is halfway through its 0.8 s flight. It may
    // have taken either slit, hence the absolute value below.
    EXPECT_NEAR(flying[1].center.x, fig.x_b, 0.01);
    EXPECT_NEAR(std::abs(flying[1].center.y - fig.cy), fig.s, 0.01);
    EXPECT_GT(flying[0].center.x, fig.x_b);

    // Offsets follow cos²(9x): many near the middle, few where the cosine
    // is zero (x = π/18).
    int middle = 0, dark = 0;
    for (std::uint64_t id = 0; id < 20000; ++id) {
        const float x = double_slit_offset(id);
        ASSERT_GE(x, -1.0F);
        ASSERT_LT(x, 1.0F);
        middle += std::abs(x) < 0.03F ? 1 : 0;
        dark += std::abs(std::abs(x) - 0.17453F) < 0.03F ? 1 : 0;
    }
    // The dark count takes in both sides of the middle, twice the width of the bright band, yet
    // cos² alone gives the bright band about twenty times as many.
    EXPECT_GT(middle, 10 * dark);
}

TEST(ProbabilityScenes, ADoubleSlitParticleWithEveryCandidateRejectedLandsOnTheCentralFringe) {
    // Particle 25 of cycle 930 (id 93000025) is refused all 40 candidates.
    EXPECT_EQ(double_slit_offset(93000025), 0.0F);
    const auto fig = slit_figure(kProbabilityRect);
    SceneTestCanvas canvas;
    // This is 2.01 s into cycle 930, when 31 particles have landed. The dots come in order of
    // release, so index 25 is the refused particle, and its offset of exactly 0 puts it on cy
    // without rounding.
    paint_double_slit(canvas.canvas, kProbabilityRect, 40.0 * 930 + 2.01);
    const auto landed = circles_of_radius(canvas.list, 1.4F);
    ASSERT_EQ(landed.size(), 31u);
    EXPECT_EQ(landed[25].center.y, fig.cy);
    EXPECT_LT(landed[25].center.x, fig.x_s - 2);
    EXPECT_GE(landed[25].center.x, fig.x_s - 8);
    int centred = 0;
    for (const auto& dot : landed)
        centred += dot.center.y == fig.cy ? 1 : 0;
    // Nearly all dots must still miss the exact middle; otherwise a constant offset of 0 would
    // pass.
    EXPECT_LT(centred, 5);
}

TEST(ProbabilityScenes, WithoutHeightTheSlitsCloseAndEveryParticleFliesToTheMiddle) {
    const Rect flat =
        math_scene_probe::rect_with_content_height(kProbabilityRect, "What comes through two tiny holes?", false, 0);
    const auto fig = slit_figure(flat);
    ASSERT_EQ(fig.content.height(), 0);
    SceneTestCanvas canvas;
    paint_double_slit(canvas.canvas, flat, 12.34);
    const auto lines = paths_of_width(canvas.list, 3.0F);
    ASSERT_EQ(lines.size(), 3u);
    // reach and s are both 0 now while the 4-point margins stay, so this piece runs from cy to 4
    // above it, and the three pieces together cover the slits.
    EXPECT_EQ(lines[0].points, (std::vector<Vec2>{{fig.x_b, fig.cy}, {fig.x_b, fig.cy - 4}}));
    const auto landed = circles_of_radius(canvas.list, 1.4F);
    // At 12.34 s, floor(11.54 · 25) + 1 = 289 particles have landed.
    ASSERT_GT(landed.size(), 200u);
    for (const auto& dot : landed)
        EXPECT_EQ(dot.center.y, fig.cy);
    for (const auto& dot : circles_of_radius(canvas.list, 2.2F))
        EXPECT_EQ(dot.center.y, fig.cy);
}

}  // namespace probability_scenes_test
}  // namespace vorlinth_desktop
