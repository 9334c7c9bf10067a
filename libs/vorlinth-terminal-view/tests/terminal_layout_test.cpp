/*
 * Checks the arithmetic that turns font settings, widget sizes and pointer positions into font
 * sizes, grid sizes and cells, above all at the limits.
 */
#include "vorlinth_terminal_view/terminal_layout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

TEST(TerminalLayoutTest, FontSizeStaysWithinNineToTwentyTwo) {
    EXPECT_EQ(terminal_font_size(30), 22);
    EXPECT_EQ(terminal_font_size(5), 9);
    EXPECT_EQ(terminal_font_size(13.5f), 13.5f);
    // NaN needs a case of its own, since it compares false with both limits and would slip through
    // a plain clamp.
    EXPECT_EQ(terminal_font_size(std::numeric_limits<float>::quiet_NaN()), 9);
}

TEST(TerminalLayoutTest, GridSizeIsWholeCellsBetweenTwoAndFiveHundred) {
    struct Case {
        ui_toolkit::Vec2 text;
        float cell_width;
        float cell_height;
        GridSize want;
    };
    // Sizes go in as width, height and come out as rows, columns: 600 / 17 gives 35 rows and 800 /
    // 8 gives 100 columns.
    const std::vector<Case> cases{
        {{800, 600}, 8, 17, {35, 100}},       {{10, 10}, 8, 17, {2, 2}},  // narrower than two cells
        {{-20, -5}, 8, 17, {2, 2}},                                       // a collapsed widget
        {{100000, 90000}, 8, 17, {500, 500}},                             // stops at 500
        {{1e30f, 1e30f}, 8, 17, {500, 500}},                              // beyond u16 before the clamp
        {{100, 100}, 0.25f, 0, {100, 100}},                               // cells under a point count as one
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminal_grid_size(c.text, c.cell_width, c.cell_height), c.want) << c.text.x << "x" << c.text.y;
}

TEST(TerminalLayoutTest, TextAreaAndPointerCell) {
    const ui_toolkit::Rect area = terminal_text_area(ui_toolkit::Rect{{100, 50}, {500, 350}});
    // The text area is inset by 8 at the left and right and by 6 at the top and bottom.
    EXPECT_EQ(area, (ui_toolkit::Rect{{108, 56}, {492, 344}}));

    const GridSize grid{10, 40};
    // 3.5 cells across and 2.9 down truncate to column 3, row 2; points outside are clamped to the
    // nearest cell.
    EXPECT_EQ(terminal_cell_at({108 + 8 * 3.5f, 56 + 17 * 2.9f}, area.min, 8, 17, grid), (GridCell{2, 3}));
    EXPECT_EQ(terminal_cell_at({0, 0}, area.min, 8, 17, grid), (GridCell{0, 0}));
    EXPECT_EQ(terminal_cell_at({5000, 5000}, area.min, 8, 17, grid), (GridCell{9, 39}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
