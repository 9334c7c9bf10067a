/*
 * Feeds text and control sequences to small screens and reads back cells, wrap marks, row stamps
 * and modes. Several tests reach the same state by two routes, such as fresh text against
 * overwritten text, or a row before and after it scrolls, and require equal results. Sequences
 * address rows and columns from one while the screen's accessors count from zero, so "\x1b[1;2H"
 * is followed by a look at column 1. Line numbers given to read_line and line_wrapped are absolute
 * and keep naming the same line as it scrolls, whereas row numbers follow the view.
 */
#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {
namespace {

using namespace testing_helpers;

const char* const kWideHan = "\xed\x95\x9c";  // 한, two columns

// CellColor{} stands for the default colour. The last two cases switch something on and off again
// before the "x", so they fail if 22, 24 or 39 leaves the old pen in place.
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
        // The pen outlives a feed, so each case needs its own screen.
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
    // Columns used: 0 and 1 for the wide character, 2 for "e" with its accent, 3 for the space and
    // 4 for "x".
    screen.feed(std::string(kWideHan) + "e\xcc\x81" + " x");
    const Cell wide = screen.cell(0, 0);
    EXPECT_EQ(wide.text.utf8(), kWideHan);
    EXPECT_TRUE(wide.wide);
    EXPECT_TRUE(screen.cell(0, 1).wide_continuation);
    // count is the number of code points in the cell, not of bytes, which would be three here.
    EXPECT_EQ(screen.cell(0, 2).text.count, 2);  // e and the combining acute accent
    EXPECT_EQ(screen.cell(0, 2).text.utf8(), "e\xcc\x81");
    EXPECT_TRUE(screen.cell(0, 3).blank());  // a written space reads as blank
    EXPECT_TRUE(screen.cell(0, 9).blank());
    // Reading outside the 2 by 10 grid gives a blank cell, so callers get a value even for row 5,
    // column 50.
    EXPECT_TRUE(screen.cell(5, 50).blank());  // outside the grid
}

TEST(ScreenCells, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
    TerminalScreen screen(2, 10, 10);
    // The two characters cover columns 0-1 and 2-3. Writing at column 1 destroys the first, so
    // column 0 must lose both its text and its wide flag, while the second stays whole.
    screen.feed(std::string(kWideHan) + kWideHan + "\x1b[1;2Hx");  // over the first one's right half
    EXPECT_TRUE(screen.cell(0, 0).blank());
    EXPECT_FALSE(screen.cell(0, 0).wide);
    EXPECT_EQ(screen.cell(0, 1).text.utf8(), "x");
    EXPECT_TRUE(screen.cell(0, 2).wide);
    // Column 2 is a left half this time, so it is the continuation mark in column 3 that has to
    // go.
    screen.feed("\x1b[1;3Hy");  // over the second one's left half
    EXPECT_EQ(screen.cell(0, 2).text.utf8(), "y");
    EXPECT_FALSE(screen.cell(0, 3).wide_continuation);
}

// Whatever moved, erased or cut a row's cells before, a glyph written over
// half of a wide character leaves no half without the other: the screen
// looks at the neighbours only inside the row's written part.
TEST(ScreenCells, NoWideCharacterKeepsHalfOfItselfAfterAGlyphLandsOnIt) {
    const std::string w = kWideHan;
    const struct {
        const char* name;
        std::string before;  // ends with the cursor where "x" goes
        // Counted from zero, one less than the column in the sequence that places the cursor:
        // "\x1b[1;9H" puts the wide character in columns 8 and 9, and "\x1b[1;10H" puts "x" in
        // column 9.
        std::uint16_t x_col;
    } cases[] = {
        {"on the right half at the row's end", "\x1b[1;9H" + w + "\x1b[1;10H", 9},
        {"on the right half after the line was erased from it", "\x1b[1;4H" + w + "\x1b[1;5H\x1b[K\x1b[1;5H", 4},
        {"on the right half after its left half was erased", "\x1b[1;4H" + w + "\x1b[1;4H\x1b[1X\x1b[1;5H", 4},
        {"on the left half after characters before it were deleted", "ab" + w + "\x1b[1;1H\x1b[2P\x1b[1;1H", 0},
        {"on the right half after characters before it were deleted", "ab" + w + "\x1b[1;1H\x1b[2P\x1b[1;2H", 1},
        {"on the right half after blanks were inserted before it", "ab" + w + "\x1b[1;1H\x1b[2@\x1b[1;6H", 5},
        {"on the right half after the row scrolled in again", w + "\r\n\x1b[1;1H\x1bM\x1b[2;1H" + w + "\x1b[2;2H", 1},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(3, 10, 10);
        screen.feed(c.before + "x");
        // The row comes from the cursor because the last case writes on row 1 and the others on
        // row 0. An "x" in the last column leaves the cursor on its row, since the wrap waits for
        // the next character.
        const std::uint16_t row = screen.cursor().row;
        EXPECT_EQ(screen.cell(row, c.x_col).text.utf8(), "x") << c.name;
        // Looks at the whole grid in both directions: a wide cell needs a continuation on its
        // right, and a continuation needs a wide cell on its left. Checking one direction would
        // miss the other kind of orphan.
        for (std::uint16_t r = 0; r < screen.rows(); ++r) {
            for (std::uint16_t col = 0; col < screen.cols(); ++col) {
                const Cell cell = screen.cell(r, col);
                if (cell.wide) {
                    // The bounds test comes first, so a wide cell in the last column fails without
                    // a look past the row.
                    EXPECT_TRUE(col + 1 < screen.cols() && screen.cell(r, col + 1).wide_continuation)
                        << c.name << " at " << r << "," << col;
                }
                if (cell.wide_continuation) {
                    EXPECT_TRUE(col > 0 && screen.cell(r, col - 1).wide) << c.name << " at " << r << "," << col;
                }
            }
        }
    }
}

// Filling a row does not wrap it; the next printed character does. Ten digits followed by CR LF or
// a cursor move leave row 0 unmarked, while an eleventh character continues on row 1 and marks it.
// A wide character after nine digits needs two columns, finds one, and wraps as well.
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
        // The ten digits leave the wrap pending at the end of the first feed; it must still be
        // pending when "ab" arrives in the second.
        if (std::string(c.name) == "in two writes") screen.feed("ab");
        EXPECT_EQ(screen.row_wrapped(0), c.row0_wrapped) << c.name;
        EXPECT_FALSE(screen.row_wrapped(1)) << c.name;
    }
}

// Characters added at the end of a row (nearly all of a flood's) and
// characters written over old text take different paths; both must leave the
// same cells, the same soft wraps and the same cursor, up to and past the
// last columns.
TEST(ScreenCells, TextAtTheEndOfARowReadsAsTextWrittenOverOldText) {
    constexpr std::uint16_t kCols = 10;
    const struct {
        const char* name;
        std::string bytes;
        // Columns, not characters: "ab", a wide character, "e" with an accent and "x" make 2 + 2 +
        // 1 + 1 = 6. Too small a number would let part of the text land on empty cells, and too
        // large a one would leave a "Z" showing.
        std::size_t columns;  // how many the text covers
    } cases[] = {
        {"plain, short of the last two columns", "abc de", 6},
        {"up to the column before the last two", "abcdefg", 7},
        {"up to the last but one", "abcdefgh", 8},
        {"filling the row", "abcdefghij", 10},
        {"one past the row", "abcdefghijk", 10},
        {"coloured and styled, spaces included", "\x1b[1;31;44ma b\x1b[0m\x1b[3;4;7m c\x1b[0m\x1b[38;2;1;2;3md e", 8},
        {"wide and combining characters among narrow ones", std::string("ab") + kWideHan + "e\xcc\x81x", 6},
        {"a wide character at the last columns", std::string("abcdefgh") + kWideHan, 10},
    };
    for (const auto& c : cases) {
        TerminalScreen fresh(3, kCols, 10);
        fresh.feed(c.bytes);
        TerminalScreen over(3, kCols, 10);
        // Lays down green text exactly as wide as the case, resets the pen and returns to column
        // 0. The green would show up in the comparison if overwriting kept any of the old colour.
        // After ten columns the carriage return also cancels the pending wrap.
        over.feed("\x1b[32m" + std::string(c.columns, 'Z') + "\x1b[0m\r");
        over.feed(c.bytes);
        for (std::uint16_t r = 0; r < 3; ++r) {
            for (std::uint16_t col = 0; col < kCols; ++col)
                EXPECT_EQ(fresh.cell(r, col), over.cell(r, col)) << c.name << " at " << r << "," << col;
            EXPECT_EQ(fresh.row_wrapped(r), over.row_wrapped(r)) << c.name << " row " << r;
        }
        EXPECT_EQ(fresh.cursor(), over.cursor()) << c.name;
        // The next character lands in the same place on both.
        fresh.feed("Q");
        // Equal cursors do not prove equal state, because a full row with its wrap pending shows
        // the cursor in the last column too. After "abcdefghij" the "Q" must go to row 1 on both
        // screens and mark row 0 as wrapped.
        over.feed("Q");
        EXPECT_EQ(visible_rows(fresh), visible_rows(over)) << c.name;
        EXPECT_EQ(fresh.row_wrapped(0), over.row_wrapped(0)) << c.name;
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
        // Plain runs broken by a colour, a weight, a mark and a wide character.
        "ab\x1b[32mcd\x1b[1mef\x1b[0mgh",
        "abe\xcc\x81xyz" + std::string(kWideHan) + "tail",
    };
    // The capacity of 100 is more than this test pushes, so no line is dropped and index i names
    // the same line in both reads.
    TerminalScreen screen(8, 24, 100);
    for (const auto& line : lines)
        screen.feed(line + "\r\n");
    std::vector<std::vector<Cell>> on_screen;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        std::vector<Cell> cells;
        ASSERT_TRUE(screen.read_line(i, cells));
        on_screen.push_back(cells);
    }
    // Each line feed on the bottom row scrolls once, so twenty of them move an eight-row grid's
    // whole content into the scrollback.
    screen.feed("\x1b[0m" + std::string(20, '\n'));
    // Stops here if a listed line could still be in the grid, since the comparison below would
    // then prove nothing about the scrollback.
    ASSERT_GE(screen.scrollback_len(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        std::vector<Cell> cells;
        ASSERT_TRUE(screen.read_line(i, cells));
        // Comparing the vectors compares their lengths too, so a row that comes back shorter or
        // longer fails even if the shared cells agree.
        EXPECT_EQ(cells, on_screen[i]) << "line " << i;
    }
}

// A stamp lets a reader tell whether a row has changed without comparing its cells, so it must
// move with a write to that row and stay put when another row is written.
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
    // Leaving the scrolled view and coming back shows the same line in row 0, so its stamp must be
    // the one seen before.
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
    // In order: application cursor keys, application keypad, bracketed paste, and the cursor
    // hidden.
    screen.feed("\x1b[?1h\x1b=\x1b[?2004h\x1b[?25l");
    EXPECT_TRUE(screen.application_cursor());
    EXPECT_TRUE(screen.application_keypad());
    EXPECT_TRUE(screen.bracketed_paste());
    EXPECT_TRUE(screen.cursor_hidden());
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1bc"
    // would be read as one escape and not as ESC and "c".
    screen.feed(
        "\x1b"
        "c");  // RIS
    EXPECT_FALSE(screen.application_cursor());
    EXPECT_FALSE(screen.application_keypad());
    EXPECT_FALSE(screen.bracketed_paste());
    EXPECT_FALSE(screen.cursor_hidden());
    // The soft reset is tried by itself, after the modes have been set again, as RIS had already
    // cleared them.
    screen.feed("\x1b[?1h\x1b[?25l\x1b[!p");  // DECSTR
    EXPECT_FALSE(screen.application_cursor());
    EXPECT_FALSE(screen.cursor_hidden());
}

TEST(ScreenModes, QueriesLeaveNoTrace) {
    TerminalScreen screen(3, 10, 10);
    // The DCS request is the one whose body could show up as text: "$qm" must vanish along with
    // its introducer and terminator.
    screen.feed("\x1b[c\x1b[6n\x1bP$qm\x1b\\");  // libvterm would answer; nothing reaches the screen
    EXPECT_EQ(visible_text(screen, 0), "");
}

}  // namespace
}  // namespace vorlinth_terminal
