/*
 * Runs the selection actions against a small screen and checks two things after each: the text
 * handed back for the clipboard, and what stays in the selection. A drag is made of a begin and an
 * extend on the shared selection, and the action under test then reads the screen's cells through
 * it. An empty result can mean that no copy was asked for or that only blanks were covered, so the
 * range is checked beside it.
 */
#include "vorlinth_terminal_view/selection_actions.hpp"

#include <gtest/gtest.h>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::TerminalScreen;
using vorlinth_terminal::TerminalSelection;

class SelectionActionsTest : public ::testing::Test {
protected:
    // Four rows of 20 columns, so none of the three lines fed in SetUp wraps or scrolls.
    TerminalScreen screen{4, 20, 10};
    TerminalSelection selection;

    void SetUp() override { screen.feed("hello world\r\n\r\nlast line"); }
    void drag(std::uint64_t from_line, std::uint16_t from_col, std::uint64_t to_line, std::uint16_t to_col) {
        vorlinth_terminal::selection_begin(selection, from_line, from_col, false, false);
        vorlinth_terminal::selection_extend(selection, to_line, to_col);
    }
};

TEST_F(SelectionActionsTest, DragEndKeepsTextAndDropsBlanks) {
    drag(0, 6, 2, 3);
    EXPECT_EQ(finish_selection_drag(selection, screen, true), "world\n\nlast");
    EXPECT_TRUE(selection.range);
    EXPECT_FALSE(selection.drag_anchor);

    // With the copy flag off no text comes back, but the range has to survive for a later copy.
    drag(0, 6, 0, 10);
    EXPECT_FALSE(finish_selection_drag(selection, screen, false));  // kept, not copied
    EXPECT_TRUE(selection.range);

    drag(1, 0, 1, 15);  // the empty line
    EXPECT_FALSE(finish_selection_drag(selection, screen, true));
    EXPECT_FALSE(selection.range);
}

TEST_F(SelectionActionsTest, KeyboardCopyDropsTheSelection) {
    drag(0, 0, 0, 4);
    EXPECT_EQ(take_selection_for_copy(selection, screen), "hello");
    EXPECT_FALSE(selection.range);
    EXPECT_FALSE(selection.anchor);

    // "hello world" ends at column 10, so columns 15 to 19 hold no text. The range is dropped even
    // though there was nothing to copy.
    drag(0, 15, 0, 19);  // blanks after the text
    EXPECT_FALSE(take_selection_for_copy(selection, screen));
    EXPECT_FALSE(selection.range);
}

TEST_F(SelectionActionsTest, ShiftClickExtendsFromTheAnchor) {
    drag(0, 6, 0, 6);
    finish_selection_drag(selection, screen, false);
    EXPECT_EQ(extend_selection_by_click(selection, screen, {2, 3}, false, true), "world\n\nlast");
    EXPECT_FALSE(selection.drag_anchor);
    EXPECT_FALSE(extend_selection_by_click(selection, screen, {2, 8}, false, false));
    EXPECT_EQ(selection.range->end, (vorlinth_terminal::LinePosition{2, 8}));
}

TEST(SelectionWordTest, DoubleClickSelectsTheWordAcrossASoftWrap) {
    TerminalScreen screen{3, 10, 0};
    screen.feed("ab cdefghijkl mn");  // "cdefghijkl" wraps after "cdefghi"
    TerminalSelection selection;
    EXPECT_EQ(click_selection(selection, screen, 1, 1, true, true), "cdefghijkl");
    EXPECT_EQ(selection.range->start, (vorlinth_terminal::LinePosition{0, 3}));
    EXPECT_EQ(selection.range->end, (vorlinth_terminal::LinePosition{1, 2}));

    // A plain click drops it and only sets the anchor.
    EXPECT_FALSE(click_selection(selection, screen, 0, 0, false, true));
    EXPECT_FALSE(selection.range);
    EXPECT_EQ(selection.anchor, (vorlinth_terminal::LinePosition{0, 0}));
    // A double click on a blank selects nothing.
    EXPECT_FALSE(click_selection(selection, screen, 0, 2, true, true));
    EXPECT_FALSE(selection.range);
}

}  // namespace
}  // namespace vorlinth_terminal_view
