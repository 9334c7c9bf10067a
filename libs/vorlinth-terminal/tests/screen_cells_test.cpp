#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {
namespace {

using namespace testing_helpers;

const char* const kWideHan = "\xed\x95\x9c";  // 한, two columns

TEST(ScreenCells, ColoursAndAttributesAsTheProgramSetThem) {
    const struct {
        const char* sgr;
        CellColor fg;
        CellColor bg;
        bool bold, italic, underline, inverse;
    } cases[] = {
        {"", CellColor{}, CellColor{}, false, false, false, false},
        {"\x1b[31;42m", CellColor::indexed(1), CellColor::indexed(2), false, false, false, false},
        {"\x1b[91m", CellColor::indexed(9), CellColor{}, false, false, false, false},
        {"\x1b[38;5;196;48;5;244m", CellColor::indexed(196), CellColor::indexed(244), false, false, false, false},
        {"\x1b[38;2;1;2;3;48;2;250;251;252m", CellColor::rgb(1, 2, 3), CellColor::rgb(250, 251, 252), false, false,
         false, false},
        {"\x1b[1;3;4;7m", CellColor{}, CellColor{}, true, true, true, true},
        {"\x1b[1;4m\x1b[22;24m", CellColor{}, CellColor{}, false, false, false, false},
        {"\x1b[31m\x1b[39m", CellColor{}, CellColor{}, false, false, false, false},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(2, 10, 10);
        screen.feed(std::string(c.sgr) + "x");
        const Cell cell = screen.cell(0, 0);
        EXPECT_EQ(cell.text.utf8(), "x") << c.sgr;
        EXPECT_EQ(cell.fg, c.fg) << c.sgr;
        EXPECT_EQ(cell.bg, c.bg) << c.sgr;
        EXPECT_EQ(cell.bold, c.bold) << c.sgr;
        EXPECT_EQ(cell.italic, c.italic) << c.sgr;
        EXPECT_EQ(cell.underline, c.underline) << c.sgr;
        EXPECT_EQ(cell.inverse, c.inverse) << c.sgr;
    }
}

TEST(ScreenCells, WideCombiningAndBlankCells) {
    TerminalScreen screen(2, 10, 10);
    screen.feed(std::string(kWideHan) + "e\xcc\x81" + " x");
    const Cell wide = screen.cell(0, 0);
    EXPECT_EQ(wide.text.utf8(), kWideHan);
    EXPECT_TRUE(wide.wide);
    EXPECT_TRUE(screen.cell(0, 1).wide_continuation);
    EXPECT_EQ(screen.cell(0, 2).text.count, 2);  // e and the combining acute accent
    EXPECT_EQ(screen.cell(0, 2).text.utf8(), "e\xcc\x81");
    EXPECT_TRUE(screen.cell(0, 3).blank());  // a written space reads as blank
    EXPECT_TRUE(screen.cell(0, 9).blank());
    EXPECT_TRUE(screen.cell(5, 50).blank());  // outside the grid
}

TEST(ScreenCells, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
    TerminalScreen screen(2, 10, 10);
    screen.feed(std::string(kWideHan) + kWideHan + "\x1b[1;2Hx");  // over the first one's right half
    EXPECT_TRUE(screen.cell(0, 0).blank());
    EXPECT_FALSE(screen.cell(0, 0).wide);
    EXPECT_EQ(screen.cell(0, 1).text.utf8(), "x");
    EXPECT_TRUE(screen.cell(0, 2).wide);
    screen.feed("\x1b[1;3Hy");  // over the second one's left half
    EXPECT_EQ(screen.cell(0, 2).text.utf8(), "y");
    EXPECT_FALSE(screen.cell(0, 3).wide_continuation);
}

TEST(ScreenCells, SoftWrapsAreMarkedOnlyWhereTheLineContinued) {
    const struct {
        const char* name;
        std::string bytes;
        bool row0_wrapped;
    } cases[] = {
        {"longer than a row", "0123456789ab", true},
        {"exactly a row, then CR LF", "0123456789\r\nab", false},
        {"exactly a row, then a cursor move", "0123456789\x1b[2;1Hab", false},
        {"in two writes", "0123456789", true},  // the second write follows below
        {"wide character that does not fit", std::string("012345678") + kWideHan, true},
        {"erased to the end afterwards", "0123456789ab\x1b[1;5H\x1b[K", false},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(3, 10, 10);
        screen.feed(c.bytes);
        if (std::string(c.name) == "in two writes") screen.feed("ab");
        EXPECT_EQ(screen.row_wrapped(0), c.row0_wrapped) << c.name;
        EXPECT_FALSE(screen.row_wrapped(1)) << c.name;
    }
}

TEST(ScreenCells, AWrapAtTheBottomRowSurvivesTheScrollItCauses) {
    TerminalScreen screen(2, 5, 10);
    screen.feed("a\r\n0123456789xy");
    EXPECT_EQ(screen.scrollback_len(), 2u);
    EXPECT_TRUE(screen.line_wrapped(1));  // "01234" went to the scrollback wrapped
    EXPECT_TRUE(screen.line_wrapped(2));
    EXPECT_FALSE(screen.line_wrapped(3));
    EXPECT_FALSE(screen.line_wrapped(0));
}

// A row reads the same from the scrollback as it did on the screen.
TEST(ScreenCells, RowsReadTheSameAfterMovingIntoTheScrollback) {
    const std::string lines[] = {
        "plain text with  gaps",
        "\x1b[1;31mbold red\x1b[0m \x1b[4;38;5;33munder\x1b[0m \x1b[7mrev\x1b[0m",
        std::string("\x1b[38;2;10;20;30m") + kWideHan + "a" + kWideHan + "\x1b[0m",
        "e\xcc\x81\xcc\x82 marks",
        "\x1b[44m  \x1b[K\x1b[0m",  // coloured blanks to the end of the row
        "\x1b[3mitalic\x1b[23m " + std::string("\xf0\x9f\x98\x80"),
        "",
    };
    TerminalScreen screen(8, 24, 100);
    for (const auto& line : lines)
        screen.feed(line + "\r\n");
    std::vector<std::vector<Cell>> on_screen;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        std::vector<Cell> cells;
        ASSERT_TRUE(screen.read_line(i, cells));
        on_screen.push_back(cells);
    }
    screen.feed("\x1b[0m" + std::string(20, '\n'));
    ASSERT_GE(screen.scrollback_len(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        std::vector<Cell> cells;
        ASSERT_TRUE(screen.read_line(i, cells));
        EXPECT_EQ(cells, on_screen[i]) << "line " << i;
    }
}

TEST(ScreenCells, StampsChangeWithARowsContentOnly) {
    TerminalScreen screen(3, 10, 10);
    screen.feed("a\r\nb");
    const auto row0 = screen.row_stamp(0);
    const auto row1 = screen.row_stamp(1);
    EXPECT_NE(row0, row1);
    screen.feed("c");
    EXPECT_EQ(screen.row_stamp(0), row0);
    EXPECT_NE(screen.row_stamp(1), row1);
    screen.feed("\r\nd\r\ne");  // "a" scrolls into the scrollback
    screen.set_scroll_offset(1);
    const auto scrolled = screen.row_stamp(0);
    screen.set_scroll_offset(0);
    screen.set_scroll_offset(1);
    EXPECT_EQ(screen.row_stamp(0), scrolled);
}

TEST(ScreenModes, ModesFollowTheirSequencesAndResets) {
    TerminalScreen screen(3, 10, 10);
    EXPECT_FALSE(screen.application_cursor());
    EXPECT_FALSE(screen.application_keypad());
    EXPECT_FALSE(screen.bracketed_paste());
    EXPECT_FALSE(screen.cursor_hidden());
    screen.feed("\x1b[?1h\x1b=\x1b[?2004h\x1b[?25l");
    EXPECT_TRUE(screen.application_cursor());
    EXPECT_TRUE(screen.application_keypad());
    EXPECT_TRUE(screen.bracketed_paste());
    EXPECT_TRUE(screen.cursor_hidden());
    screen.feed(
        "\x1b"
        "c");  // RIS
    EXPECT_FALSE(screen.application_cursor());
    EXPECT_FALSE(screen.application_keypad());
    EXPECT_FALSE(screen.bracketed_paste());
    EXPECT_FALSE(screen.cursor_hidden());
    screen.feed("\x1b[?1h\x1b[?25l\x1b[!p");  // DECSTR
    EXPECT_FALSE(screen.application_cursor());
    EXPECT_FALSE(screen.cursor_hidden());
}

TEST(ScreenModes, QueriesLeaveNoTrace) {
    TerminalScreen screen(3, 10, 10);
    screen.feed("\x1b[c\x1b[6n\x1bP$qm\x1b\\");  // libvterm would answer; nothing reaches the screen
    EXPECT_EQ(visible_text(screen, 0), "");
}

}  // namespace
}  // namespace vorlinth_terminal
