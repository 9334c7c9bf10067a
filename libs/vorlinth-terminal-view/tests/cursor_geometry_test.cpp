/*
 * Pins down, with literal coordinates, when the terminal cursor is drawn, which rectangle it
 * covers and how shape and focus change its mark. A placement holds the text origin, cell size,
 * row and column; the box worked out from it is then the input for the mark.
 */
#include "vorlinth_terminal_view/cursor_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_terminal_view {
namespace {

using Kind = CursorMark::Kind;
using ui_toolkit::Rect;

TEST(CursorGeometryTest, DrawnOnlyOnTheLiveScreen) {
    // The grid has 5 rows and 10 columns, so row 4, column 9 is the last cell inside it.
    EXPECT_TRUE(cursor_visible(false, 0, 4, 9, 5, 10));
    EXPECT_FALSE(cursor_visible(false, 3, 4, 9, 5, 10));  // scrolled back
    EXPECT_FALSE(cursor_visible(true, 0, 0, 0, 5, 10));   // hidden by the program
    EXPECT_FALSE(cursor_visible(false, 0, 5, 0, 5, 10));  // off the grid
    EXPECT_FALSE(cursor_visible(false, 0, 0, 10, 5, 10));
}

TEST(CursorGeometryTest, ShapesByFocus) {
    const CursorPlacement at{{8, 6}, 10, 20, 2, 3, false};
    const Rect box = cursor_box(at);
    // Column 3 gives x = 8 + 3 × 10 = 38, row 2 gives y = 6 + 2 × 20 = 46.
    EXPECT_EQ(box, (Rect{{38, 46}, {48, 66}}));
    EXPECT_EQ(cursor_box({{8, 6}, 10, 20, 2, 3, true}).width(), 20);

    const ui_toolkit::Color cursor{200, 100, 0, 255};
    struct Case {
        CursorShape shape;
        bool focused;
        CursorMark want;
    };
    // Bar and underline are strips 2 points thick, along the box's left and bottom edges.
    const std::vector<Case> cases{
        {CursorShape::Block, true, {Kind::Fill, box, cursor.faded(0.55f), true}},
        {CursorShape::Block, false, {Kind::Outline, box, cursor.faded(0.70f), false}},
        {CursorShape::Bar, true, {Kind::Bar, {{38, 46}, {40, 66}}, cursor, false}},
        {CursorShape::Bar, false, {Kind::Bar, {{38, 46}, {40, 66}}, cursor.faded(0.5f), false}},
        {CursorShape::Underline, true, {Kind::Bar, {{38, 64}, {48, 66}}, cursor, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_mark(c.shape, c.focused, box, cursor), c.want)
            << static_cast<int>(c.shape) << " " << c.focused;
}

TEST(CursorGeometryTest, PreeditBoxCountsWideCharactersTwice) {
    const CursorPlacement at{{8, 6}, 10, 20, 1, 4, false};
    EXPECT_EQ(preedit_box(at, "한"), (Rect{{48, 26}, {68, 46}}));
    EXPECT_EQ(preedit_box(at, "ab한").width(), 40);
    EXPECT_EQ(preedit_box(at, "").width(), 0);
}

}  // namespace
}  // namespace vorlinth_terminal_view
