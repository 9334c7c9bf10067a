/*
 * Paints the π, Möbius strip, Klein bottle and Ising scenes onto recording test canvases and
 * compares the recorded texts, circles, paths and rectangles with values worked out here by hand.
 * The first three scenes are checked as functions of the time passed in, so one frame at a chosen
 * time is enough. The Ising scene carries its grid from frame to frame in a Memory, so its tests
 * paint several frames in order and step a grid of their own alongside. Expected positions are
 * taken from the content rect, which depends on the scene rect and the texts above the drawing;
 * the strings given to the probe have to match what the scene shows.
 */
#include "vorlinth_desktop/scenes/math/surface_statistics_scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "math_space_probe.hpp"
#include "vorlinth_desktop/scenes/math/curve_tiling_scenes.hpp"

namespace vorlinth_desktop {
// Named, not anonymous: the using-declarations below would clash with
// another file's in a batch of the test program.
namespace surface_statistics_scenes_test {

using math_space_probe::circles_of_radius;
using math_space_probe::content_of;
using math_space_probe::near;
using math_space_probe::paths;
using math_space_probe::texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The π, Möbius and Klein tests take their drawing radius or scale from the smaller side of the
// content inside this rect, so a new size moves the expected points along with the painted ones.
constexpr Rect kSurfaceSceneRect{{0, 0}, {640, 480}};

// The bounds are n·sin(π/n) and n·tan(π/n): for 6 sides, 3.00000 and 3.46410. Six steps of 2.2 s
// make a cycle of 13.2 s, so 13.19 still shows 192 sides and 13.2 is back at 6. A boundary time
// belongs to the step it opens, as 2.19 and 2.2 show. Negative time is held at the first step;
// wrapping −5.0 would give 8.2 and therefore 48 sides.
TEST(SurfaceScenes, ThePiSubtitlesDoubleTheSidesEveryTwoPointTwoSecondsAndWrap) {
    const std::pair<double, const char*> steps[] = {
        {0.0, "6 sides: 3.00000 < π < 3.46410"},     {2.2, "12 sides: 3.10583 < π < 3.21539"},
        {4.4, "24 sides: 3.13263 < π < 3.15966"},    {6.6, "48 sides: 3.13935 < π < 3.14609"},
        {8.8, "96 sides: 3.14103 < π < 3.14271"},    {11.0, "192 sides: 3.14145 < π < 3.14187"},
        {13.19, "192 sides: 3.14145 < π < 3.14187"}, {13.2, "6 sides: 3.00000 < π < 3.46410"},
        {2.19, "6 sides: 3.00000 < π < 3.46410"},    {-5.0, "6 sides: 3.00000 < π < 3.46410"},
    };
    for (const auto& [t, subtitle] : steps) {
        SceneTestCanvas scene;
        paint_archimedes_pi(scene.canvas, kSurfaceSceneRect, t);
        const auto shown = texts(scene.list);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "How many sides to find π?");
        EXPECT_EQ(shown[1].text, subtitle) << t;
        EXPECT_EQ(shown[1].format.color, kSceneGold);
    }
}

TEST(SurfaceScenes, PiPolygonsStartAtTheTopInsideAndAroundTheRing) {
    // One content rect serves both times below, so the test also relies on the 192-side subtitle
    // leaving the drawing area where the 6-side one does.
    const Rect content = content_of(kSurfaceSceneRect, "How many sides to find π?", "6 sides: 3.00000 < π < 3.46410");
    const float radius = 0.42F * std::min(content.width(), content.height());
    const Vec2 c = content.center();
    for (const auto& [t, sides] : {std::pair{0.0, 6U}, std::pair{11.5, 192U}}) {
        SceneTestCanvas scene;
        paint_archimedes_pi(scene.canvas, kSurfaceSceneRect, t);
        EXPECT_EQ(math_space_probe::stroked_circles(scene.list).size(), 3u);
        // A polygon of n sides is recorded as n + 1 points, the last one repeating the first to
        // close it: 7 points for the hexagon, 193 for 192 sides. The inner polygon comes before
        // the outer one.
        const auto polygons = paths(scene.list, sides + 1);
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_EQ(polygons[0].stroke, (ui_toolkit::Stroke{1.6F, {255, 111, 181, 255}}));
        EXPECT_EQ(polygons[1].stroke, (ui_toolkit::Stroke{1.6F, kSceneGold}));
        // The outer polygon's corners lie beyond the ring by 1/cos(π/n), which lets its sides
        // touch the ring at their midpoints: a factor of 1.1547 for 6 sides and about 1.00013 for
        // 192.
        const float outer = radius / std::cos(std::numbers::pi_v<float> / static_cast<float>(sides));
        // y grows downwards, so subtracting the radius gives the top of the ring.
        EXPECT_TRUE(near(polygons[0].points.front(), {c.x, c.y - radius}, 1e-3F));
        EXPECT_TRUE(near(polygons[1].points.front(), {c.x, c.y - outer}, 1e-3F));
        EXPECT_TRUE(near(polygons[0].points.back(), polygons[0].points.front(), 1e-3F));
        // A side's midpoint of the outer polygon touches the ring.
        const Vec2 mid = (polygons[1].points[0] + polygons[1].points[1]) * 0.5F;
        EXPECT_NEAR(std::hypot(mid.x - c.x, mid.y - c.y), radius, 1e-3F * radius);
    }
}

TEST(SurfaceScenes, TheMobiusAntStartsOnItsFirstLapAndSwitchesSidesAfterOneTurn) {
    const Rect content = content_of(kSurfaceSceneRect, "How many sides does this strip have?", "one");
    const float scale = 0.36F * std::min(content.width(), content.height());
    SceneTestCanvas scene;
    paint_mobius_strip(scene.canvas, kSurfaceSceneRect, 0.0);
    // The strip is 48 two-point lines across its width and two long lines of 97 points, which is
    // 96 steps each. Paths are told apart by their number of points, so changing the sampling of
    // either kind changes these counts.
    EXPECT_EQ(paths(scene.list, 2).size(), 48u);
    EXPECT_EQ(paths(scene.list, 97).size(), 2u);
    // Angle 0 on offset 0.19 is (1.19, 0, 0): no depth, perspective 3/3.6.
    const auto ant = circles_of_radius(scene.list, 5.0F);
    ASSERT_EQ(ant.size(), 1u);
    EXPECT_EQ(ant[0].fill, (ui_toolkit::Color{255, 111, 181, 255}));
    // 3/3.6 × 1.19 is about 0.992, so the ant is drawn 0.992 of the scale to the right of the
    // centre and at the centre's height.
    EXPECT_TRUE(near(ant[0].center, {content.center().x + scale * (3 / 3.6F) * 1.19F, content.center().y}, 1e-3F));

    // One turn takes 2π/0.9, about 6.98 s. After it the offset changes sign, and a second turn
    // brings it back, so the ant repeats after about 13.96 s. The times sit a microsecond to
    // either side of each change because rounding could put the exact moment on either side.
    const double lap = 2 * std::numbers::pi / 0.9;
    const std::pair<double, float> offsets[] = {
        {0, 0.19F}, {lap - 1e-6, 0.19F}, {lap + 1e-6, -0.19F}, {2 * lap - 1e-6, -0.19F}, {2 * lap + 1e-6, 0.19F}};
    for (const auto& [t, offset] : offsets)
        EXPECT_EQ(surface_scenes::mobius_ant_offset(t), offset) << t;
}

TEST(SurfaceScenes, KleinCrossSectionsComeFirstFromPinkThenTheLengthwiseLines) {
    const Rect content = content_of(kSurfaceSceneRect, "What is a Klein bottle?", "no inside, no outside");
    const float scale = 0.13F * std::min(content.width(), content.height());
    SceneTestCanvas scene;
    paint_klein_bottle(scene.canvas, kSurfaceSceneRect, 0.0);
    const auto all = paths(scene.list);
    // 28 cross-sections and 10 lengthwise lines. The checks below find them by position in the
    // draw list, so painting them in another order fails here even if the picture looks alike.
    ASSERT_EQ(all.size(), 38u);
    for (std::size_t j = 0; j < 28; ++j) {
        // 40 steps around the tube and one more point that closes the curve; the lengthwise lines
        // have 80 steps and one more.
        EXPECT_EQ(all[j].points.size(), 41u);
        EXPECT_EQ(all[j].stroke.color, scale_color(rainbow(static_cast<float>(j) / 28), 0.55F)) << j;
    }
    EXPECT_EQ(all[0].stroke.color, scale_color({255, 111, 181, 255}, 0.55F));
    for (std::size_t m = 28; m < 38; ++m) {
        EXPECT_EQ(all[m].points.size(), 81u);
        EXPECT_EQ(all[m].stroke.color, (ui_toolkit::Color{60, 61, 64, 64}));
    }
    // The first cross-section is the tube's figure-8 at angle 0: (2.2 + sin v, 0, sin 2v).
    const auto expected = [&](float v) {
        const float x = 2.2F + std::sin(v);
        const float z = std::sin(2 * v);
        const float p = 6 / (7.5F - 0.6F * z);
        return Vec2{content.center().x + scale * p * x, content.center().y + scale * p * (-0.8F * z)};
    };
    // Point 40 has v = 2π and falls on point 0 again, which checks that the curve closes.
    for (const std::size_t i : {0U, 5U, 10U, 27U, 40U}) {
        const float v = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 40;
        EXPECT_TRUE(near(all[0].points[i], expected(v), 1e-3F)) << i;
    }
}

TEST(SurfaceScenes, IsingGridSizesTemperatureAndTheFlipRule) {
    struct GridCase {
        Rect content;
        float cell;
        std::int64_t cols, rows;
    };
    // Cells are at least 4 points, and counts stay within 8 to 160 columns and 8 to 120 rows. A
    // 20-point side would hold 5 cells of 4 and is raised to 8, so that grid is larger than its
    // content; 10000 points would hold 2500 and is cut to 160. Negative sizes also end at the
    // minimum.
    const GridCase grids[] = {
        {{{0, 0}, {240, 120}}, 4, 60, 30},    {{{0, 0}, {20, 20}}, 4, 8, 8},        {{{0, 0}, {960, 960}}, 20, 48, 48},
        {{{0, 0}, {10000, 100}}, 4, 160, 25}, {{{0, 0}, {100, 10000}}, 4, 25, 120}, {{{0, 0}, {-5, -5}}, 4, 8, 8},
    };
    for (const auto& g : grids) {
        const auto grid = surface_scenes::ising_grid(g.content);
        EXPECT_EQ(grid.cell, g.cell);
        EXPECT_EQ(grid.cols, g.cols);
        EXPECT_EQ(grid.rows, g.rows);
    }

    // The temperature starts hot at 3.6, reaches 1.4 after 6 s and is hot again at 12 s, so the
    // cycle is 12 s long.
    const std::pair<double, float> temperatures[] = {{0, 3.6F}, {6, 1.4F}, {12, 3.6F}, {18, 1.4F}, {24, 3.6F}};
    for (const auto& [t, temperature] : temperatures)
        EXPECT_NEAR(surface_scenes::ising_temperature(t), temperature, 1e-5) << t;

    // A spin agreeing with all four neighbours (ΔE = 8) flips only when the
    // draw is below exp(−8/T): about 0.0033 at T = 1.4, 0.108 at T = 3.6.
    struct FlipCase {
        int delta_e;
        float temperature, u;
        bool flips;
    };
    // The draws lie just below and just above each limit: exp(−4/1.4) is about 0.0574, so 0.057
    // flips and 0.058 does not. With ΔE at zero or below the limit is 1 or more, and even a draw
    // of 0.9999 flips.
    const FlipCase flips[] = {
        {8, 1.4F, 0.0032F, true}, {8, 1.4F, 0.0034F, false}, {8, 3.6F, 0.108F, true},
        {8, 3.6F, 0.109F, false}, {4, 1.4F, 0.057F, true},   {4, 1.4F, 0.058F, false},
        {0, 1.4F, 0.9999F, true}, {-8, 1.4F, 0.9999F, true}, {-4, 3.6F, 0.5F, true},
    };
    for (const auto& f : flips)
        EXPECT_EQ(surface_scenes::ising_flips(f.delta_e, f.temperature, f.u), f.flips)
            << f.delta_e << " at " << f.temperature << " against " << f.u;
}

TEST(SurfaceScenes, AnIsingSweepMakesTwoDrawsPerAttemptWhateverTheDecision) {
    auto state = surface_scenes::ising_fresh_state(8, 8);
    ASSERT_EQ(state.spins.size(), 64u);
    EXPECT_EQ(state.rng, 0x12345678u);
    // The starting spins come from a hash of the cell's index and not from the generator, so two
    // fresh grids of one size are equal. Later tests build their expected grids on this.
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(state.spins[i], unit_hash(i) >= 0.5F ? -1 : 1) << i;
    // One sweep is as many attempts as there are cells, here 64, so the generator must have
    // advanced 128 steps. Skipping the second draw when a flip is certain would make the sequence
    // depend on the spins and fail this check.
    std::uint64_t rng = 0x12345678;
    for (int i = 0; i < 2 * 64; ++i)
        rng = splitmix64(rng);
    // Copied before the sweep so that both runs start from the same spins and the same generator
    // state and must end alike.
    auto again = state;
    surface_scenes::ising_sweep(state, 1.4F);
    EXPECT_EQ(state.rng, rng);
    surface_scenes::ising_sweep(again, 1.4F);
    EXPECT_EQ(state.spins, again.spins);

    // A uniform grid at T = 1.4 barely moves: each attempt flips with
    // probability 0.0033 at first.
    IsingState calm{std::vector<std::int8_t>(100 * 100, 1), 100, 100, 7};
    surface_scenes::ising_sweep(calm, 1.4F);
    const auto flipped = std::count(calm.spins.begin(), calm.spins.end(), -1);
    EXPECT_GT(flipped, 0);
    EXPECT_LT(flipped, 100);
    // A checkerboard (ΔE = −8 everywhere) flips at every first attempt.
    IsingState board{{}, 8, 8, 1};
    // Eight cells a side is even, so the alternation also holds between opposite edges of the
    // grid.
    for (int i = 0; i < 64; ++i)
        board.spins.push_back(static_cast<std::int8_t>(((i % 8) + (i / 8)) % 2 == 0 ? 1 : -1));
    const auto before = board.spins;
    surface_scenes::ising_sweep(board, 3.6F);
    EXPECT_NE(board.spins, before);
}

TEST(SurfaceScenes, TheIsingGridIsKeptPerSizeAndAResizeStartsAFreshOne) {
    ui_toolkit::Memory memory;
    // Each frame gets a new canvas but the same Memory, so whatever carries over between frames
    // has to be in that Memory.
    const auto frame = [&](Rect rect, double t) {
        SceneTestCanvas scene;
        scene.canvas.memory = &memory;
        paint_ising(scene.canvas, rect, t);
        return std::move(scene.list);
    };
    const char* subtitle = "temperature: 3.60";
    // The rects are worked back from the content they should leave: 240 × 120 points give 60 × 30
    // cells, and 20 × 20 give the minimum of 8 × 8.
    const Rect wide = math_space_probe::rect_for_content(240, 120, "Ising model", subtitle);
    const Rect small = math_space_probe::rect_for_content(20, 20, "Ising model", subtitle);

    // This grid is swept once for each frame painted at the wide size, at that frame's
    // temperature. A missed or extra sweep puts the two generators out of step, and the later
    // comparisons fail.
    auto expected = surface_scenes::ising_fresh_state(60, 30);
    surface_scenes::ising_sweep(expected, surface_scenes::ising_temperature(0.0));
    const auto first = frame(wide, 0.0);
    const auto* kept = memory.get<IsingState>(surface_scenes::ising_state_id(60, 30));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->spins, expected.spins);
    surface_scenes::ising_sweep(expected, surface_scenes::ising_temperature(1.0));
    frame(wide, 1.0);
    EXPECT_EQ(memory.get<IsingState>(surface_scenes::ising_state_id(60, 30))->spins, expected.spins);

    // The small rect's first frame shows its own fresh grid after one sweep;
    // going back continues the wide grid.
    auto fresh = surface_scenes::ising_fresh_state(8, 8);
    surface_scenes::ising_sweep(fresh, surface_scenes::ising_temperature(2.0));
    const auto small_frame = frame(small, 2.0);
    EXPECT_EQ(memory.get<IsingState>(surface_scenes::ising_state_id(8, 8))->spins, fresh.spins);
    // The frame at 2.0 went to the small grid, so the wide one goes from its sweep at 1.0 straight
    // to 3.0.
    surface_scenes::ising_sweep(expected, surface_scenes::ising_temperature(3.0));
    frame(wide, 3.0);
    EXPECT_EQ(memory.get<IsingState>(surface_scenes::ising_state_id(60, 30))->spins, expected.spins);

    // A rounded square per cell with a point of gap; the small content's
    // 32 × 32 grid reaches 6 points past it on every side.
    const Rect content = content_of(small, "Ising model", subtitle);
    std::vector<ui_toolkit::RectShape> cells;
    for (const auto& clipped : small_frame)
        if (const auto* r = std::get_if<ui_toolkit::RectShape>(&clipped.shape)) cells.push_back(*r);
    ASSERT_EQ(cells.size(), 64u);
    EXPECT_NEAR(cells.front().rect.min.x, content.min.x - 6, 1e-3);
    // 8 rows of 4 points are 32 points high, so the first row starts 16 above the centre. Across,
    // the last cell's slot ends 6 points past the content, and its square stops one point earlier
    // for the gap.
    EXPECT_NEAR(cells.front().rect.min.y, content.center().y - 16, 1e-3);
    EXPECT_NEAR(cells.back().rect.max.x, content.max.x + 6 - 1, 1e-3);
    EXPECT_NEAR(cells.front().rect.width(), 3, 1e-4);
    EXPECT_EQ(cells.front().radius, 1);
    EXPECT_EQ(cells.front().stroke.width, 0);
    // Spins are stored row by row: 0 is the first corner, 9 the second cell of the second row, 63
    // the last corner. A swap of rows and columns would still pass for these three.
    for (const std::size_t i : {0U, 9U, 63U})
        EXPECT_EQ(cells[i].fill,
                  fresh.spins[i] > 0 ? (ui_toolkit::Color{67, 190, 197, 217}) : (ui_toolkit::Color{140, 61, 100, 140}))
            << i;

    // Without a memory every frame starts afresh.
    SceneTestCanvas bare;
    // The small rect's kept frame was also its first, painted at the same time, so both show a
    // fresh grid after one sweep at the same temperature.
    paint_ising(bare.canvas, small, 2.0);
    const auto cell_colors = [](const ui_toolkit::DrawList& list) {
        std::vector<ui_toolkit::Color> colors;
        for (const auto& clipped : list)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&clipped.shape)) colors.push_back(r->fill);
        return colors;
    };
    EXPECT_EQ(cell_colors(bare.list), cell_colors(small_frame));
}

TEST(SurfaceScenes, PaintingTwentyIsingSizesKeepsOnlyTheNineLatestGrids) {
    ui_toolkit::Memory memory;
    std::vector<ui_toolkit::Id> ids;
    for (int k = 0; k < 20; ++k) {
        // Cells of 4 points: five more columns each time.
        const Rect rect{{0, 0}, {200.0F + 20 * static_cast<float>(k), 200}};
        // Even the full width of the last rect, 580 points, would be 145 columns, below the limit
        // of 160 where different widths would begin to share a grid.
        const auto grid = surface_scenes::ising_grid(content_of(rect, "Ising model", "temperature: 3.60"));
        ids.push_back(surface_scenes::ising_state_id(grid.cols, grid.rows));
        SceneTestCanvas scene;
        scene.canvas.memory = &memory;
        paint_ising(scene.canvas, rect, 0.0);
        // After size 12 the nine latest are 4 to 12. Painting size 5 again moves it to the newest
        // place, and sizes 13 to 19 then push out 4 and 6 to 11. Without the repaint, size 5 would
        // be dropped when size 14 arrives.
        if (k == 12) {
            // Painting an older size again makes it one of the latest.
            SceneTestCanvas again;
            again.canvas.memory = &memory;
            paint_ising(again.canvas, {{0, 0}, {200.0F + 20 * 5, 200}}, 0.0);
        }
    }
    // If two sizes shared an id, the presence checks below would count one grid twice.
    ASSERT_EQ(std::set<ui_toolkit::Id>(ids.begin(), ids.end()).size(), 20u);
    std::size_t kept = 0;
    for (int k = 0; k < 20; ++k) {
        const bool present = memory.get<IsingState>(ids[static_cast<std::size_t>(k)]) != nullptr;
        kept += present ? 1 : 0;
        const bool latest = k >= 12 || k == 5;  // sizes 12 to 19 and the repainted one
        EXPECT_EQ(present, latest) << k;
    }
    EXPECT_EQ(kept, surface_scenes::kIsingKeptGrids);
    EXPECT_EQ(memory.size(), surface_scenes::kIsingKeptGrids + 1);  // and the order they were painted in
}

}  // namespace surface_statistics_scenes_test
}  // namespace vorlinth_desktop
