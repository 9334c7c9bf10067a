/*
 * Checks how positions on the screen become ranges and how ranges become text. Pointer cells turn
 * into line and column positions, begin and extend calls build a range from them, and the text is
 * read back from the screen. Lines are numbered from the first one ever written, so a number stays
 * with its text while output scrolls and goes stale once the scrollback drops that line. A range
 * passed to text_between ends before its end column, whereas a selection's range includes its last
 * cell.
 */
#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {
namespace {

using testing_helpers::numbered_lines;

TEST(TextBetween, PiecesOfLinesJoinedByLineBreaks) {
    TerminalScreen screen(4, 20, 100);
    screen.feed("first tail\r\nhead second\r\n  a   b   \r\n\xed\x95\x9cx");
    // An empty range gives empty text, an invalid one gives none. The end column is exclusive: {0,
    // 6} to {1, 4} takes "tail" and columns 0 to 3 of the next line. Column 20, one past the last
    // cell, is still valid; 21 is not. Ending at column 0 of a line adds just the line break
    // before it. A wide character belongs to its left half, so an end at column 1 still takes it
    // whole.
    const struct {
        LinePosition start;
        LinePosition end;
        std::optional<std::string> text;
    } cases[] = {
        {{0, 6}, {1, 4}, "tail\nhead"},
        {{2, 0}, {2, 20}, "  a   b"},  // blanks between words stay, trailing ones go
        {{2, 0}, {3, 0}, "  a   b\n"},
        {{3, 0}, {3, 3}, "\xed\x95\x9cx"},
        {{3, 1}, {3, 3}, "x"},  // starting on the right half skips the character
        {{3, 0}, {3, 1}, "\xed\x95\x9c"},
        {{1, 5}, {1, 5}, ""},
        {{1, 5}, {1, 4}, std::nullopt},   // start after end
        {{0, 21}, {1, 0}, std::nullopt},  // column beyond the column count
        {{0, 0}, {4, 0}, std::nullopt},   // end line not there yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen.text_between(c.start, c.end), c.text) << c.start.line << ":" << c.start.col;
}

TEST(TextBetween, ASoftWrappedLineHasNoLineBreak) {
    TerminalScreen screen(5, 200, 100);
    // 250 glyphs fill row 0 and 50 columns of row 1, so "next" lands on row 2.
    const std::string long_line(250, 'w');
    screen.feed(long_line + "\r\nnext");
    EXPECT_EQ(screen.text_between({0, 0}, {1, 200}), long_line);
    EXPECT_EQ(screen.text_between({0, 0}, {2, 4}), long_line + "\nnext");
}

TEST(TextBetween, LinesDroppedFromTheScrollbackGiveNone) {
    TerminalScreen screen(2, 10, 3);
    screen.feed(numbered_lines(10));
    EXPECT_EQ(screen.first_line(), 5u);
    EXPECT_EQ(screen.text_between({4, 0}, {6, 10}), std::nullopt);
    EXPECT_EQ(screen.text_between({5, 0}, {6, 10}), "L5\nL6");
}

TEST(Selection, BeginAndExtendNormaliseTheRange) {
    TerminalSelection selection;
    selection_begin(selection, 5, 7, false, false);
    selection_extend(selection, 3, 2);
    EXPECT_EQ(selection.range, (SelectionRange{{3, 2}, {5, 7}}));
    EXPECT_EQ(selection.anchor, (LinePosition{5, 7}));
    selection_extend(selection, 5, 1);
    EXPECT_EQ(selection.range, (SelectionRange{{5, 1}, {5, 7}}));

    TerminalSelection block;
    selection_begin(block, 5, 2, false, true);
    // A block sorts lines and columns separately: the corners {5, 2} and {3, 6} give {3, 2} to {5,
    // 6}, where a linear range would keep each corner's own column.
    selection_extend(block, 3, 6);
    EXPECT_EQ(block.range, (SelectionRange{{3, 2}, {5, 6}}));

    // Shift-extending keeps the anchor; without one the range's start serves.
    selection_begin(selection, 9, 0, true, false);
    EXPECT_EQ(selection.range, (SelectionRange{{5, 7}, {9, 0}}));
    TerminalSelection no_anchor;
    no_anchor.range = SelectionRange{{2, 3}, {4, 0}};
    selection_begin(no_anchor, 6, 1, true, false);
    EXPECT_EQ(no_anchor.anchor, (LinePosition{2, 3}));
    EXPECT_EQ(no_anchor.range, (SelectionRange{{2, 3}, {6, 1}}));

    TerminalSelection empty;
    // With neither an anchor nor a range, extending does nothing.
    selection_extend(empty, 1, 1);
    EXPECT_FALSE(empty.range);
}

TEST(Selection, TextOfLinearAndBlockSelections) {
    TerminalScreen screen(4, 20, 100);
    screen.feed("abcdefgh\r\nijklmnop\r\nqrstuvwx");
    TerminalSelection linear;
    selection_begin(linear, 0, 5, false, false);
    // The cell at {1, 2} is included, hence "ijk" and not "ij".
    selection_extend(linear, 1, 2);
    EXPECT_EQ(selection_text(linear, screen), "fgh\nijk");

    TerminalSelection block;
    selection_begin(block, 0, 2, false, true);
    selection_extend(block, 2, 4);
    EXPECT_EQ(selection_text(block, screen), "cde\nklm\nstu");

    EXPECT_EQ(selection_text(TerminalSelection{}, screen), std::nullopt);
}

TEST(Selection, ValidityDropsItWhenTheScreenMovedOnUnderIt) {
    const struct {
        const char* name;
        void (*change)(TerminalScreen&);
        bool kept;
    } cases[] = {
        {"nothing", [](TerminalScreen&) {}, true},
        {"output below it", [](TerminalScreen& s) { s.feed("\r\nmore"); }, true},
        {"its cells overwritten", [](TerminalScreen& s) { s.feed("\x1b[1;1Hzz"); }, false},
        {"another column count", [](TerminalScreen& s) { s.resize(4, 30); }, false},
        {"alternate screen", [](TerminalScreen& s) { s.feed("\x1b[?1049h"); }, false},
        {"its lines dropped", [](TerminalScreen& s) { s.feed(numbered_lines(12, "\r\nx")); }, false},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(4, 20, 3);
        screen.feed("hello world\r\nsecond");
        TerminalSelection selection;
        refresh_selection(selection, screen);  // a frame starts
        selection_begin(selection, 0, 0, false, false);
        selection_extend(selection, 0, 4);
        selection.text = selection_text(selection, screen);  // the frame ends
        c.change(screen);
        // This second refresh decides whether the selection survives; the text must have been
        // stored before the change, as at the end of a real frame.
        refresh_selection(selection, screen);
        EXPECT_EQ(selection.range.has_value(), c.kept) << c.name;
        // The column count follows the screen whether or not the selection was kept: 30 after the
        // resize.
        EXPECT_EQ(selection.cols, screen.cols()) << c.name;
    }
}

TEST(Selection, CellUnderPointer) {
    TerminalScreen screen(3, 10, 100);
    // The last line is number 4, with "x" in column 0 and the wide character in columns 1 and 2;
    // both halves give column 1.
    screen.feed(numbered_lines(4) + "\r\nx\xed\x95\x9c");               // two rows in the scrollback
    EXPECT_EQ(cell_under_pointer(screen, 2, 2), (LinePosition{4, 1}));  // the right half
    EXPECT_EQ(cell_under_pointer(screen, 2, 1), (LinePosition{4, 1}));
    EXPECT_EQ(cell_under_pointer(screen, 9, 99), (LinePosition{4, 9}));  // clamped
    screen.set_scroll_offset(1);
    EXPECT_EQ(cell_under_pointer(screen, 0, 0), (LinePosition{1, 0}));
}

TEST(Selection, SelectAllTakesTheRowsInView) {
    TerminalScreen screen(3, 10, 100);
    screen.feed(numbered_lines(8));
    screen.set_scroll_offset(2);
    const SelectionRange range = visible_screen_range(screen);
    EXPECT_EQ(range, (SelectionRange{{3, 0}, {5, 9}}));
    TerminalSelection selection;
    // A range alone is enough for the text; no anchor is needed.
    selection.range = range;
    EXPECT_EQ(selection_text(selection, screen), "L3\nL4\nL5");
}

}  // namespace
}  // namespace vorlinth_terminal
