#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {
namespace {

using namespace testing_helpers;
using Rows = std::vector<std::string>;

TEST(ScreenScrollback, RowsLeavingTheTopGoToTheScrollbackWithAbsoluteLines) {
    TerminalScreen screen(3, 10, 100);
    screen.feed(numbered_lines(5));
    EXPECT_EQ(screen.scrollback_len(), 2u);
    EXPECT_EQ(screen.dropped_rows(), 0u);
    EXPECT_EQ(screen.live_top_line(), 2u);
    EXPECT_EQ(screen.end_line(), 5u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L2", "L3", "L4"}));
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(line_text(screen, line), "L" + std::to_string(line));
    EXPECT_EQ(line_text(screen, 5), "<none>");
}

TEST(ScreenScrollback, AFullScrollbackDropsItsOldestRowsAndCountsThem) {
    TerminalScreen screen(2, 10, 3);
    screen.feed(numbered_lines(10));  // 8 rows pushed, 5 dropped
    EXPECT_EQ(screen.scrollback_len(), 3u);
    EXPECT_EQ(screen.dropped_rows(), 5u);
    EXPECT_EQ(screen.first_line(), 5u);
    EXPECT_EQ(line_text(screen, 4), "<none>");
    EXPECT_EQ(line_text(screen, 5), "L5");
    EXPECT_EQ(line_text(screen, 9), "L9");
}

// A flood of lines of every length around the row's width, fed in pieces
// that split lines anywhere: every row still held reads as its part of its
// line, and exactly the rows a line continued from are soft-wrapped.
TEST(ScreenScrollback, AFloodOfLinesOfEveryLengthKeepsEachRowsTextAndWrap) {
    constexpr std::size_t kCols = 12;
    constexpr std::size_t kRows = 5;
    constexpr std::size_t kCapacity = 300;
    std::string bytes;
    std::vector<std::pair<std::string, bool>> want;  // each row's text and wrap
    for (int line = 0; line < 2000; ++line) {
        const std::size_t length = static_cast<std::size_t>(line * 7) % (3 * kCols + 2);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('!' + (line + static_cast<int>(i) * 3) % 94);
        if (line > 0) bytes += "\r\n";
        bytes += text;
        if (text.empty()) want.emplace_back("", false);
        for (std::size_t at = 0; at < text.size(); at += kCols)
            want.emplace_back(text.substr(at, kCols), at + kCols < text.size());
    }
    TerminalScreen screen(kRows, kCols, kCapacity);
    for (std::size_t at = 0; at < bytes.size(); at += 4093)
        screen.feed(std::string_view(bytes).substr(at, 4093));

    ASSERT_EQ(screen.end_line(), want.size());
    EXPECT_EQ(screen.scrollback_len(), kCapacity);
    for (std::uint64_t line = screen.first_line(); line < screen.end_line(); ++line) {
        EXPECT_EQ(line_text(screen, line), want[line].first) << "line " << line;
        EXPECT_EQ(screen.line_wrapped(line), want[line].second) << "line " << line;
    }
}

TEST(ScreenScrollback, WhileScrolledBackTheViewKeepsItsLines) {
    TerminalScreen screen(3, 10, 100);
    screen.feed(numbered_lines(6));  // L3..L5 shown, 3 in scrollback
    screen.set_scroll_offset(2);
    EXPECT_EQ(visible_rows(screen), (Rows{"L1", "L2", "L3"}));
    screen.feed("\r\nL6\r\nL7");
    EXPECT_EQ(screen.scroll_offset(), 4u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L1", "L2", "L3"}));
    screen.set_scroll_offset(1000);  // clamps to the length
    EXPECT_EQ(screen.scroll_offset(), 5u);
    screen.set_scroll_offset(0);
    EXPECT_EQ(visible_rows(screen), (Rows{"L5", "L6", "L7"}));
}

// Only a view at the very top of a full scrollback moves: its lines drop.
TEST(ScreenScrollback, AViewAtTheTopOfAFullScrollbackMovesAsLinesDrop) {
    TerminalScreen screen(2, 10, 3);
    screen.feed(numbered_lines(5));  // L0..L2 held, L3 L4 shown
    screen.set_scroll_offset(3);
    EXPECT_EQ(visible_rows(screen), (Rows{"L0", "L1"}));
    screen.feed("\r\nL5");
    EXPECT_EQ(screen.scroll_offset(), 3u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L1", "L2"}));
}

TEST(ScreenScrollback, OnlyARegionStartingAtTheFirstRowFeedsTheScrollback) {
    const struct {
        const char* setup;  // a scroll region, then the cursor to its bottom row
        std::size_t pushed;
        const char* top_row;
    } cases[] = {
        {"\x1b[1;3r\x1b[3;1H", 2, "x2"},  // rows 0..2: its last row lies above the screen's
        {"\x1b[2;5r\x1b[5;1H", 0, "x0"},
        {"\x1b[r\x1b[5;1H", 2, "x2"},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(5, 10, 100);
        screen.feed("x0\r\nx1\r\nx2\r\nx3\r\nx4");
        screen.feed(c.setup);
        screen.feed("\n\n");
        EXPECT_EQ(screen.scrollback_len(), c.pushed) << c.setup;
        EXPECT_EQ(visible_text(screen, 0), c.top_row) << c.setup;
    }
}

TEST(ScreenScrollback, TheAlternateScreenKeepsNone) {
    TerminalScreen screen(3, 10, 100);
    screen.feed(numbered_lines(4));  // one row in the scrollback
    screen.feed("\x1b[?1049h");
    EXPECT_TRUE(screen.alternate_screen());
    screen.feed(numbered_lines(10, "A"));
    EXPECT_EQ(screen.scrollback_len(), 0u);
    EXPECT_EQ(screen.scrollback_capacity(), 0u);
    EXPECT_EQ(screen.first_line(), 0u);
    screen.set_scroll_offset(5);
    EXPECT_EQ(screen.scroll_offset(), 0u);
    screen.feed("\x1b[?1049l");
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_EQ(screen.scrollback_len(), 1u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L1", "L2", "L3"}));
}

TEST(ScreenResize, ShorterWithTheCursorOnTheLastRowMovesTheTopRowsIntoTheScrollback) {
    TerminalScreen screen(10, 20, 100);
    screen.feed(numbered_lines(10));
    screen.resize(5, 20);
    EXPECT_EQ(screen.scrollback_len(), 5u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L5", "L6", "L7", "L8", "L9"}));
    EXPECT_EQ(screen.cursor(), (CursorPosition{4, 2}));
    EXPECT_EQ(line_text(screen, 0), "L0");
}

TEST(ScreenResize, ShorterWithTheRestEmptyRemovesBlankRowsOnly) {
    TerminalScreen screen(10, 20, 100);
    screen.feed("prompt$ ");
    screen.resize(5, 20);
    EXPECT_EQ(screen.scrollback_len(), 0u);
    EXPECT_EQ(visible_text(screen, 0), "prompt$");
    EXPECT_EQ(screen.cursor(), (CursorPosition{0, 8}));
}

TEST(ScreenResize, BlankRowsBelowTheCursorGoFirstThenTopRows) {
    TerminalScreen screen(6, 10, 100);
    screen.feed(numbered_lines(5));  // cursor on row 4, row 5 blank
    screen.resize(3, 10);
    EXPECT_EQ(screen.scrollback_len(), 2u);  // 1 blank row removed, 2 pushed
    EXPECT_EQ(visible_rows(screen), (Rows{"L2", "L3", "L4"}));
    EXPECT_EQ(screen.cursor().row, 2);
}

TEST(ScreenResize, TallerAddsBlankRowsAndTakesNothingBack) {
    TerminalScreen screen(3, 10, 100);
    screen.feed(numbered_lines(5));
    screen.resize(5, 10);
    EXPECT_EQ(screen.scrollback_len(), 2u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L2", "L3", "L4", "", ""}));
    EXPECT_EQ(screen.cursor(), (CursorPosition{2, 2}));
}

TEST(ScreenResize, WithoutScrollbackCapacityRowsAreCutAtTheBottom) {
    TerminalScreen screen(4, 10, 0);
    screen.feed(numbered_lines(2));
    screen.resize(2, 10);
    EXPECT_EQ(screen.scrollback_len(), 0u);
    EXPECT_EQ(visible_rows(screen), (Rows{"L0", "L1"}));
}

TEST(ScreenResize, TheSavedCursorMovesUpWithTheRows) {
    TerminalScreen screen(10, 20, 100);
    screen.feed(numbered_lines(10));
    screen.feed(
        "\x1b[9;4H\x1b"
        "7");  // save at row 8, column 3
    screen.feed("\x1b[10;1H");
    screen.resize(5, 20);
    screen.feed(
        "\x1b"
        "8");
    EXPECT_EQ(screen.cursor(), (CursorPosition{3, 3}));
}

// Leaving a full-screen program restores the shell's cursor: it must land on
// the prompt's row after the rows above it moved into the scrollback.
TEST(ScreenResize, ThePrimaryCursorSavedByTheAlternateScreenFollowsItsRows) {
    TerminalScreen screen(10, 20, 100);
    screen.feed(numbered_lines(9) + "\r\n$ ");
    screen.feed("\x1b[1;31m\x1b[?1049h\x1b[0m");
    screen.feed("full screen");
    screen.resize(6, 20);
    EXPECT_TRUE(screen.alternate_screen());
    EXPECT_EQ(screen.scrollback_len(), 0u);  // the alternate screen shows none
    screen.feed("\x1b[?1049l");
    EXPECT_EQ(screen.scrollback_len(), 4u);
    EXPECT_EQ(screen.cursor(), (CursorPosition{5, 2}));
    screen.feed("ls");
    EXPECT_EQ(visible_text(screen, 5), "$ ls");
    EXPECT_EQ(screen.cell(5, 2).fg, CellColor::indexed(1));  // the saved pen came back too
}

TEST(ScreenResize, TheLiveCursorKeepsItsPenAndLookAroundTheSavedCursorFix) {
    TerminalScreen screen(10, 20, 100);
    screen.feed(numbered_lines(10));
    screen.feed("\x1b[38;5;200;4m\x1b[?25l");
    screen.resize(4, 20);
    screen.feed("X");
    const Cell cell = screen.cell(3, 2);
    EXPECT_EQ(cell.text.utf8(), "X");
    EXPECT_EQ(cell.fg, CellColor::indexed(200));
    EXPECT_TRUE(cell.underline);
    EXPECT_TRUE(screen.cursor_hidden());
}

// A top margin below the new last row would make libvterm scroll a negative
// number of bytes.
TEST(ScreenResize, AShorterScreenDropsTheScrollRegion) {
    TerminalScreen screen(6, 17, 100);
    screen.feed("\x1b[4;5r");
    screen.resize(2, 27);
    screen.feed("\x1b[S\x1b[Ta\r\nb\r\nc");
    EXPECT_EQ(screen.scrollback_len(), 2u);  // the whole screen scrolls again: a blank row, then "a"
    EXPECT_EQ(visible_rows(screen), (Rows{"b", "c"}));
}

TEST(ScreenResize, ColumnsAreCutOrPaddedAndSoftWrapsEnd) {
    TerminalScreen screen(3, 10, 100);
    screen.feed("0123456789abc\r\n\xed\x95\x9c\xea\xb8\x80\xed\x95\x9c");  // wrapped line, then 3 wide chars
    EXPECT_TRUE(screen.row_wrapped(0));
    screen.resize(3, 5);
    EXPECT_FALSE(screen.row_wrapped(0));
    EXPECT_EQ(visible_text(screen, 0), "01234");
    EXPECT_EQ(visible_text(screen, 2), "\xed\x95\x9c\xea\xb8\x80");  // the third character, cut in half, is gone
    EXPECT_TRUE(screen.cell(2, 4).blank());
    EXPECT_FALSE(screen.cell(2, 4).wide);
    screen.resize(3, 12);
    EXPECT_EQ(visible_text(screen, 0), "01234");
    EXPECT_EQ(screen.cols(), 12);
}

TEST(ScreenResize, SizesBelowOneCountAsOne) {
    TerminalScreen screen(0, 0, 10);
    EXPECT_EQ(screen.rows(), 1);
    EXPECT_EQ(screen.cols(), 1);
    screen.feed("abc\r\ndef");
    screen.resize(0, 0);
    EXPECT_EQ(screen.cursor(), (CursorPosition{0, 0}));
}

}  // namespace
}  // namespace vorlinth_terminal
