#include "vorlinth_terminal_view/scroll_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_terminal_view {
namespace {

TEST(ScrollGeometryTest, WheelMovesWholeRows) {
    struct Case {
        std::size_t offset;
        float dy;
        std::size_t want;
    };
    const std::vector<Case> cases{
        {0, 40, 2},    // two rows of 20 points back
        {5, -40, 3},   // towards the live screen
        {1, -100, 0},  // not below the live screen
        {4, 9, 4},     // under half a row: nothing
        {4, 10, 5},    // half a row rounds away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheel_scroll_offset(c.offset, c.dy, 20), c.want) << c.offset << " " << c.dy;
}

TEST(ScrollGeometryTest, DragAutoscrollOneLinePerFiftyMilliseconds) {
    const ui_toolkit::Rect text{{8, 6}, {408, 306}};
    const auto up = drag_autoscroll_step(0, text, 3, 10.0, 9.9);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->offset, 4u);
    EXPECT_EQ(up->time, 10.0);
    EXPECT_FALSE(drag_autoscroll_step(0, text, 3, 10.0, 9.97));  // too soon
    EXPECT_FALSE(drag_autoscroll_step(100, text, 3, 10.0, 0));   // inside
    EXPECT_EQ(drag_autoscroll_step(400, text, 3, 10.0, 0)->offset, 2u);
    EXPECT_EQ(drag_autoscroll_step(400, text, 0, 10.0, 0)->offset, 0u);
}

TEST(ScrollGeometryTest, ScrollBarThumbFollowsTheOffset) {
    const ui_toolkit::Rect widget{{0, 0}, {416, 312}};
    const ui_toolkit::Rect text{{8, 6}, {408, 306}};  // 300 points high
    // 100 lines of scrollback, 20 rows: the thumb is 300 × 20/120 = 50 high.
    const auto top = scroll_bar_rects(widget, text, 100, 20, 100);
    EXPECT_EQ(top.track, (ui_toolkit::Rect{{411, 6}, {414, 306}}));
    EXPECT_EQ(top.thumb, (ui_toolkit::Rect{{411, 6}, {414, 56}}));
    const auto middle = scroll_bar_rects(widget, text, 100, 20, 40);
    EXPECT_FLOAT_EQ(middle.thumb.min.y, 6 + 300.0f * 60 / 120);
    // A huge scrollback keeps the thumb at 20 points and inside the track.
    const auto huge = scroll_bar_rects(widget, text, 1'000'000, 20, 1);
    EXPECT_FLOAT_EQ(huge.thumb.height(), 20);
    EXPECT_LE(huge.thumb.max.y, 306);
}

TEST(ScrollGeometryTest, IndicatorAndButtonsBoxes) {
    const ui_toolkit::Rect widget{{100, 50}, {500, 350}};
    EXPECT_EQ(scroll_indicator_box(widget, 64, false), (ui_toolkit::Rect{{408, 58}, {488, 80}}));
    EXPECT_EQ(scroll_indicator_box(widget, 64, true), (ui_toolkit::Rect{{408, 102}, {488, 124}}));
    EXPECT_EQ(scroll_buttons_box(widget), (ui_toolkit::Rect{{428, 314}, {488, 342}}));
    // A widget too small for the overlay keeps it at its top-left corner.
    EXPECT_EQ(scroll_buttons_box(ui_toolkit::Rect{{100, 50}, {150, 70}}).min, (ui_toolkit::Vec2{100, 50}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
