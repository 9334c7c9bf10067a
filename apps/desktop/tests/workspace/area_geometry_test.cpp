// Where the workspace's areas lie: the splits at the layout's fractions,
// the stop-based cells with their one-point gaps, zoom and the tool
// panel's share of the body. No window.
#include "vorlinth_desktop/workspace/area_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorlinth_desktop/sessions/connection_overlay.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::GridAdjust;
using vorlinth_desktop_prefs::workspace::WorkspaceLayout;

// Checks the layout arithmetic on plain rectangles, with expected edges worked out by hand. The
// tests use two entry points: workspace_area_rects takes an arrangement with its two fractions,
// while layout_workspace_areas takes a whole layout, with its stored stops and per-half fractions,
// plus an optional zoomed slot. Dividers are one point wide and edges lie on whole points, so the
// sizes are mostly chosen to make the rounding visible. The last tests cover the tool panel's
// share, layout comparison and the connection card.
WorkspaceLayout geometry_layout(Arrangement arrangement) {
    WorkspaceLayout layout;
    layout.arrangement = arrangement;
    return layout;
}

// Keeps the order of the areas, so a grid of two rows lists its column edges twice.
std::vector<float> geometry_lefts(const std::vector<AreaRect>& areas) {
    std::vector<float> out;
    for (const AreaRect& a : areas)
        out.push_back(a.rect.min.x);
    return out;
}

TEST(AreaGeometry, TheVerticalSplitKeepsItsFractionAndMinimumSizes) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float width;
        float x;
        float left_width;
        const char* what;
    };
    // The divider is taken off first: 1000 points leave 999. Then 0.95 is held at 0.8, giving
    // 799.2 and so 799, and 0.05 at 0.2, giving 199.8 and so 200. A width of 200 leaves 199, too
    // little for the minimum sizes, and half of it, 99.5, becomes 100.
    for (const Case& c : std::vector<Case>{
             {1000, 0.95f, 799, "0.95 held at 0.8 of 999 points"},
             {1000, 0.05f, 200, "0.05 held at 0.2 of 999 points"},
             {1000, 0.5f, 500, "the middle, 499.5 away from zero"},
             {200, 0.8f, 100, "below 240 usable points the halves win"},
             {1000, nan, 500, "a fraction that is no number splits at 0.5"},
             {1000, std::numeric_limits<float>::infinity(), 500, "nor does an infinite one"},
         }) {
        const auto areas = workspace_area_rects({{0, 0}, {c.width, 400}}, Arrangement::Columns, c.x, 0.5f);
        ASSERT_EQ(areas.size(), 2u) << c.what;
        EXPECT_EQ(areas[0].width(), c.left_width) << c.what;
        EXPECT_EQ(areas[1].min.x, c.left_width + 1) << c.what << ": a one-point divider between";
        EXPECT_EQ(areas[1].max.x, c.width) << c.what;
    }
}

TEST(AreaGeometry, TwoWayArrangementsSplitInReadingOrder) {
    const Rect body{{10, 20}, {1010, 820}};
    // Areas count row by row: 0 and 1 on top, 2 and 3 below. Slots refer to areas by these
    // numbers, so the order matters as much as the sizes.
    const auto grid = workspace_area_rects(body, Arrangement::Grid, 0.3f, 0.5f);
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0].max.x, grid[2].max.x) << "both rows share x";
    EXPECT_EQ(grid[1].min.y, grid[0].min.y);
    EXPECT_GT(grid[2].min.y, grid[0].max.y);
    const auto side = workspace_area_rects(body, Arrangement::MainSide, 0.6f, 0.5f);
    ASSERT_EQ(side.size(), 3u);
    EXPECT_EQ(side[0].height(), body.height()) << "the main area is full height";
    EXPECT_EQ(side[1].min.x, side[2].min.x);
    // Single has nothing to split, so both fractions are ignored and the body comes back
    // unchanged.
    EXPECT_EQ(workspace_area_rects(body, Arrangement::Single, 0.3f, 0.3f), std::vector<Rect>{body});
}

TEST(AreaGeometry, StopArrangementsUseTheirStoredStopsOnlyWithTheRightCount) {
    const Rect body{{0, 0}, {801, 401}};
    struct Case {
        Arrangement arrangement;
        std::vector<float> cols;
        std::vector<float> lefts;
        const char* what;
    };
    // An area after a divider starts one point past the rounded stop. At 801 points a stop of 0.1
    // gives 80.1, so the divider is at 80 and the next area starts at 81. Four columns need three
    // stops; with two stored, even quarters are used, and 200.25 leads to 201.
    for (const Case& c : std::vector<Case>{
             {Arrangement::Grid24, {0.2f, 0.7f}, {0, 201, 402, 602, 0, 201, 402, 602}, "two stops for four columns"},
             {Arrangement::Grid24, {0.1f, 0.2f, 0.9f}, {0, 81, 161, 722, 0, 81, 161, 722}, "three uneven stops kept"},
             {Arrangement::Columns3, {}, {0, 268, 535}, "no stops: the thirds"},
         }) {
        WorkspaceLayout layout = geometry_layout(c.arrangement);
        layout.col_stops = c.cols;
        EXPECT_EQ(geometry_lefts(layout_workspace_areas(body, layout, std::nullopt)), c.lefts) << c.what;
    }
}

TEST(AreaGeometry, ColumnsThreeOver301PointsLeavesAOnePointGapAfterEachDivider) {
    // The thirds of 301 are 100.33 and 200.67, rounded to 100 and 201. Each gap is taken from the
    // area after it, so the widths are 100, 100 and 99.
    const auto areas = layout_workspace_areas({{0, 0}, {301, 200}}, geometry_layout(Arrangement::Columns3), {});
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].rect, (Rect{{0, 0}, {100, 200}}));
    EXPECT_EQ(areas[1].rect, (Rect{{101, 0}, {201, 200}}));
    EXPECT_EQ(areas[2].rect, (Rect{{202, 0}, {301, 200}}));
}

TEST(AreaGeometry, Grid33PreviewLeavesOnePointGapsBothWays) {
    const auto cells = workspace_area_rects({{0, 0}, {301, 301}}, Arrangement::Grid33, 0.5f, 0.5f);
    ASSERT_EQ(cells.size(), 9u);
    // Cells outside the first column are compared with their left neighbour, and cells below the
    // first row with the one above. Cell 4, for example, is checked against cells 3 and 1.
    for (std::size_t i = 0; i < 9; ++i) {
        if (i % 3 != 0) {
            EXPECT_EQ(cells[i].min.x, cells[i - 1].max.x + 1) << i;
        }
        if (i >= 3) {
            EXPECT_EQ(cells[i].min.y, cells[i - 3].max.y + 1) << i;
        }
    }
    // No gap follows the last column or row: the final cell ends at the body's corner.
    EXPECT_EQ(cells[8].max, (ui_toolkit::Vec2{301, 301}));
}

TEST(AreaGeometry, AZoomedSlotFillsTheBodyOnlyWhileItIsVisible) {
    const Rect body{{0, 0}, {1000, 600}};
    const WorkspaceLayout columns = geometry_layout(Arrangement::Columns);
    // The one area returned keeps its slot number 1, so its content can still be found although it
    // is first in the list.
    EXPECT_EQ(layout_workspace_areas(body, columns, 1), (std::vector<AreaRect>{{1, body}}));
    const auto all = layout_workspace_areas(body, columns, 5);
    ASSERT_EQ(all.size(), 2u) << "slot 5 of Columns is ignored";
    EXPECT_EQ(all[1].slot, 1);
}

TEST(AreaGeometry, PerColumnAndPerRowGridsCutEachHalfAtItsOwnFraction) {
    // Without the one-point divider, 1000 by 800 points are left to share, which makes the
    // expected edges whole: 0.3 of 800 is 240 and 0.7 is 560.
    const Rect body{{0, 0}, {1001, 801}};
    WorkspaceLayout layout = geometry_layout(Arrangement::Grid);
    layout.y = 0.3f;
    layout.grid_adjust = GridAdjust::PerColumn;
    const auto absent = layout_workspace_areas(body, layout, {});
    ASSERT_EQ(absent.size(), 4u);
    EXPECT_EQ(absent[0].rect.max.y, absent[1].rect.max.y) << "without column_y both dividers sit at y";
    EXPECT_EQ(absent[0].rect.max.y, 240);
    // The first entry cuts the left column and the second the right. Area 3 then starts at 561,
    // one point below its own divider.
    layout.column_y = std::array{0.3f, 0.7f};
    const auto own = layout_workspace_areas(body, layout, {});
    EXPECT_EQ(own[0].rect.max.y, 240);
    EXPECT_EQ(own[1].rect.max.y, 560);
    EXPECT_EQ(own[2].rect.min.x, 0) << "area 2 is the left column's bottom";
    EXPECT_EQ(own[3].rect.min.y, 561);
    // column_y stays set but no longer counts: both top areas end at the same height again, and
    // each row takes its own x instead, 250 and 750.
    layout.grid_adjust = GridAdjust::PerRow;
    layout.row_x = std::array{0.25f, 0.75f};
    const auto rows = layout_workspace_areas(body, layout, {});
    EXPECT_EQ(rows[0].rect.max.x, 250);
    EXPECT_EQ(rows[2].rect.max.x, 750);
    EXPECT_EQ(rows[1].rect.max.y, rows[0].rect.max.y);
}

TEST(AreaGeometry, TheToolPanelTakesItsShareOnlyFromABodyOf900Points) {
    struct Case {
        float width;
        bool open;
        bool fullscreen;
        float body;
    };
    // At 899 points an open panel takes nothing from the body; at 900 it takes 288 and leaves 612.
    // In full screen the body keeps its whole width even with the panel open.
    for (const Case& c : std::vector<Case>{{899, true, false, 899},
                                           {900, true, false, 612},
                                           {1400, false, false, 1400},
                                           {1400, true, true, 1400}})
        EXPECT_EQ(workspace_body_rect({{0, 0}, {c.width, 500}}, c.open, c.fullscreen).width(), c.body)
            << c.width << (c.open ? " open" : " closed") << (c.fullscreen ? " full screen" : "");
}

TEST(AreaGeometry, ALayoutWithASplitThatIsNoNumberDiffersFromItself) {
    WorkspaceLayout layout = geometry_layout(Arrangement::Columns);
    EXPECT_TRUE(layout.eq(layout));
    // NaN is unequal to itself, so a layout holding one never equals even its own copy. Code that
    // compares layouts to detect a change would see one every time.
    layout.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(layout.eq(layout));
}

TEST(AreaGeometry, TheConnectionCardKeepsItsMarginAndLimits) {
    const Rect clip{{0, 0}, {4000, 4000}};
    // The margin comes off both sides: 100 - 32 is 68 and 60 - 32 is 28.
    EXPECT_EQ(overlay_card_rect({{0, 0}, {100, 60}}, clip), (Rect{{16, 16}, {84, 44}})) << "margin 16, 68 x 28";
    // With room to spare the card stops at 480 by 280. It is centred across, from 760 to 1240, and
    // sits at the bottom, from 704 to 984.
    const auto large = overlay_card_rect({{0, 0}, {2000, 1000}}, clip);
    EXPECT_EQ(large.size(), (ui_toolkit::Vec2{480, 280}));
    EXPECT_EQ(large.max.y, 984) << "16 above the bottom";
    EXPECT_EQ(large.center().x, 1000);
}

}  // namespace
}  // namespace vorlinth_desktop
