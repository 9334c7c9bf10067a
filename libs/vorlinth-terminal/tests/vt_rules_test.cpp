#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// The screen against DEC's VT100 and VT220 rules and xterm's control
// sequences: each case is the bytes a program writes and the text and cursor
// they must leave, taken from those rules (not from what libvterm does).
namespace vorlinth_terminal::vt_rules_test {
namespace {

using testing_helpers::visible_rows;

struct RuleCase {
    const char* name;
    std::uint16_t rows;
    std::uint16_t cols;
    std::string bytes;
    // Every row's text (trailing blanks left out), top first; rows past the
    // list are blank.
    std::vector<std::string> screen;
    CursorPosition cursor;  // 0-based
};

const std::string kWide = "\xe4\xb8\xad";  // a CJK character two columns wide

// Cursor movement at the screen's edges and at the scroll region's margins:
// a cursor inside the region (or outside it but moving towards it) stops at
// the margin, one outside moving away stops at the screen's edge.
const RuleCase kMoves[] = {
    {"CUF stops at the right edge", 3, 10, "\x1b[2;3H\x1b[99CX", {"", "         X"}, {1, 9}},
    {"CUB stops at the left edge", 3, 10, "\x1b[2;3H\x1b[99DX", {"", "X"}, {1, 1}},
    {"CUU stops at the top", 3, 10, "\x1b[3;3H\x1b[99AX", {"  X"}, {0, 3}},
    {"CUD stops at the bottom", 3, 10, "\x1b[1;3H\x1b[99BX", {"", "", "  X"}, {2, 3}},
    {"CUP beyond the screen lands in its corner", 3, 10, "\x1b[99;99HX", {"", "", "         X"}, {2, 9}},
    {"CUU inside the region stops at its top", 5, 10, "\x1b[2;4r\x1b[4;1H\x1b[9AX", {"", "X"}, {1, 1}},
    {"CUU by one inside the region", 5, 10, "\x1b[2;4r\x1b[4;1H\x1b[AX", {"", "", "X"}, {2, 1}},
    {"CUD inside the region stops at its bottom", 5, 10, "\x1b[2;4r\x1b[2;1H\x1b[9BX", {"", "", "", "X"}, {3, 1}},
    {"CUU above the region stops at the top", 5, 10, "\x1b[3;4r\x1b[2;1H\x1b[9AX", {"X"}, {0, 1}},
    {"CUD below the region stops at the bottom", 5, 10, "\x1b[2;3r\x1b[4;1H\x1b[9BX", {"", "", "", "", "X"}, {4, 1}},
    {"CUU from below the region stops at its top", 5, 10, "\x1b[2;3r\x1b[5;1H\x1b[9AX", {"", "X"}, {1, 1}},
    {"CUD from above the region stops at its bottom", 5, 10, "\x1b[2;3r\x1b[1;1H\x1b[9BX", {"", "", "X"}, {2, 1}},
    {"CNL stops at the region's bottom in the first column", 5, 10, "\x1b[2;4r\x1b[2;5H\x1b[9EX", {"", "", "", "X"},
     {3, 1}},
    {"CPL stops at the region's top in the first column", 5, 10, "\x1b[2;4r\x1b[4;5H\x1b[9FX", {"", "X"}, {1, 1}},
    {"CUU in origin mode", 5, 10, "\x1b[2;4r\x1b[?6h\x1b[3;1H\x1b[9AX", {"", "X"}, {1, 1}},
    {"DECSTBM homes the cursor", 3, 10, "\x1b[2;5H\x1b[2;3rX", {"X"}, {0, 1}},
    {"origin mode homes to the region's top", 3, 10, "\x1b[2;3r\x1b[?6hX", {"", "X"}, {1, 1}},
    {"CUP in origin mode stops at the region's bottom", 4, 10, "\x1b[2;3r\x1b[?6h\x1b[9;1HX", {"", "", "X"}, {2, 1}},
    {"BS stops at the left margin", 3, 10, "\x1b[2;1H\b\bX", {"", "X"}, {1, 1}},
    {"BS does not go back over a wrap", 3, 10, "abcdefghijK\b\bX", {"abcdefghij", "X"}, {1, 1}},
};

// A glyph in the last column leaves the cursor there with a wrap pending;
// the next glyph starts the next line, and every cursor move clears it.
const RuleCase kPendingWrap[] = {
    {"the last column holds the cursor", 3, 10, "abcdefghij", {"abcdefghij"}, {0, 9}},
    {"the next glyph wraps", 3, 10, "abcdefghijK", {"abcdefghij", "K"}, {1, 1}},
    {"a wrap on the last row scrolls", 3, 10, "\x1b[3;1Habcdefghijk", {"", "abcdefghij", "k"}, {2, 1}},
    {"a wide glyph that does not fit wraps", 3, 10, "abcdefghi" + kWide, {"abcdefghi", kWide}, {1, 2}},
    {"SGR keeps the wrap", 3, 10, "abcdefghij\x1b[1mX", {"abcdefghij", "X"}, {1, 1}},
    {"CR", 3, 10, "abcdefghij\rX", {"Xbcdefghij"}, {0, 1}},
    {"BS from the last column", 3, 10, "abcdefghij\bX", {"abcdefghXj"}, {0, 9}},
    {"LF keeps the column", 3, 10, "abcdefghij\nX", {"abcdefghij", "         X"}, {1, 9}},
    {"CUB from the last column", 3, 10, "abcdefghij\x1b[2DX", {"abcdefgXij"}, {0, 8}},
    {"CUF stays in the last column", 3, 10, "abcdefghij\x1b[CX", {"abcdefghiX"}, {0, 9}},
    {"CUU", 3, 10, "\x1b[2;1Habcdefghij\x1b[AX", {"         X", "abcdefghij"}, {0, 9}},
    {"CUU from the wrap to the region's top", 5, 10, "\x1b[2;4r\x1b[4;1Habcdefghij\x1b[9AX",
     {"", "         X", "", "abcdefghij"}, {1, 9}},
    {"CUP", 3, 10, "abcdefghij\x1b[2;3HX", {"abcdefghij", "  X"}, {1, 3}},
    {"CHA", 3, 10, "abcdefghij\x1b[5GX", {"abcdXfghij"}, {0, 5}},
    {"IND", 3, 10, "abcdefghij\x1b" "DX", {"abcdefghij", "         X"}, {1, 9}},
    {"NEL", 3, 10, "abcdefghij\x1b" "EX", {"abcdefghij", "X"}, {1, 1}},
    {"RI", 3, 10, "\x1b[2;1Habcdefghij\x1bMX", {"         X", "abcdefghij"}, {0, 9}},
};

// Autowrap off (DECAWM reset): glyphs past the last column replace its one.
// libvterm 0.1.4 takes only the first parameter of a mode sequence; xterm
// takes them all.
const RuleCase kAutowrap[] = {
    {"off", 3, 10, "\x1b[?7labcdefghijKL", {"abcdefghiL"}, {0, 9}},
    {"off, then on again", 3, 10, "\x1b[?7labcdefghijK\x1b[?7hLM", {"abcdefghiL", "M"}, {1, 1}},
    {"off as the second parameter", 3, 10, "\x1b[?25;7labcdefghijKL", {"abcdefghiL"}, {0, 9}},
    {"insert mode as the second parameter", 1, 20, "0123456789\r\x1b[0;4hXY", {"XY0123456789"}, {0, 2}},
};

// IND, RI and NEL at the scroll region's edges: they scroll the region
// there, and only there; outside it they stop at the screen's edge.
const RuleCase kIndexes[] = {
    {"IND on the last row scrolls", 3, 10, "a\r\nb\r\nc\x1b" "DX", {"b", "c", " X"}, {2, 2}},
    {"IND at the region's bottom scrolls the region", 4, 10, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;1H\x1b" "DX",
     {"1", "3", "X", "4"}, {2, 1}},
    {"IND below the region stays on the last row", 3, 10, "\x1b[1;2r\x1b[3;1H1\x1b" "DX", {"", "", "1X"}, {2, 2}},
    {"LF below the region stays on the last row", 3, 10, "\x1b[1;2r\x1b[3;1H1\n2", {"", "", "12"}, {2, 2}},
    {"RI on the first row scrolls down", 3, 10, "a\r\nb\r\nc\x1b[1;1H\x1bMX", {"X", "a", "b"}, {0, 1}},
    {"RI at the region's top scrolls the region", 4, 10, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[2;1H\x1bMX",
     {"1", "X", "2", "4"}, {1, 1}},
    {"RI above the region stays on the first row", 3, 10, "a\r\nb\r\nc\x1b[2;3r\x1b[1;1H\x1bMX", {"X", "b", "c"},
     {0, 1}},
    {"NEL at the region's bottom", 4, 10, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;5H\x1b" "EX", {"1", "3", "X", "4"}, {2, 1}},
};

// Tab stops: every eight columns from a reset; HTS sets one, TBC clears one
// or all; with no stop left a tab goes to the last column and never wraps.
const RuleCase kTabs[] = {
    {"every eight columns", 1, 20, "\tA\tB", {"        A       B"}, {0, 17}},
    {"none left: the last column", 2, 20, "\x1b[1;18H\t\tA", {"                   A"}, {0, 19}},
    {"HTS after TBC 3", 1, 20, "\x1b[3g\x1b[1;4H\x1bH\x1b[1;1H\tA\tB", {"   A               B"}, {0, 19}},
    {"TBC 0 clears the stop at the cursor", 1, 20, "\x1b[1;9H\x1b[0g\x1b[1;1H\tA", {"                A"}, {0, 17}},
    {"CHT", 1, 20, "\x1b[2IA", {"                A"}, {0, 17}},
    {"CBT", 1, 20, "\x1b[1;20H\x1b[2ZA", {"        A"}, {0, 9}},
};

// DECCOLM, as xterm has it by default: the width stays, the screen is
// erased, the margins are reset and the cursor goes home.
const RuleCase kColumnMode[] = {
    {"set", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?3hX", {"X"}, {0, 1}},
    {"reset", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?3lX", {"X"}, {0, 1}},
    {"as a later parameter", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?25;3hX", {"X"}, {0, 1}},
    {"the width stays", 3, 10, "\x1b[?3habcdefghijK", {"abcdefghij", "K"}, {1, 1}},
    {"the scroll region is reset", 3, 10, "\x1b[2;3r\x1b[?3l1\r\n2\r\n3\r\n4", {"2", "3", "4"}, {2, 1}},
    {"home in origin mode is the first row", 3, 10, "\x1b[2;3r\x1b[?6h\x1b[?3hX", {"X"}, {0, 1}},
};

void check(const RuleCase& c, bool shortcut) {
    TerminalScreen screen(c.rows, c.cols, 10);
    detail::use_plain_text_shortcut(screen, shortcut);
    screen.feed(c.bytes);
    std::vector<std::string> expected = c.screen;
    expected.resize(c.rows);
    const std::string name = std::string(c.name) + (shortcut ? "" : " (glyph by glyph)");
    EXPECT_EQ(visible_rows(screen), expected) << name;
    EXPECT_EQ(screen.cursor(), c.cursor) << name;
    EXPECT_EQ(screen.cols(), c.cols) << name;
}

void check_all(std::span<const RuleCase> cases) {
    for (const RuleCase& c : cases)
        for (const bool shortcut : {true, false})
            check(c, shortcut);
}

TEST(VtRules, CursorMovesStopAtTheEdgesAndMargins) {
    check_all(kMoves);
}

TEST(VtRules, APendingWrapWaitsInTheLastColumnUntilACursorMove) {
    check_all(kPendingWrap);
}

TEST(VtRules, AutowrapOffAndModesWithSeveralParameters) {
    check_all(kAutowrap);
}

TEST(VtRules, IndexesScrollOnlyAtTheRegionsEdges) {
    check_all(kIndexes);
}

TEST(VtRules, TabStops) {
    check_all(kTabs);
}

TEST(VtRules, ColumnModeErasesAndHomesButKeepsTheWidth) {
    check_all(kColumnMode);
}

// The same rules when the bytes arrive in pieces cut anywhere (a reader's
// batches): the guard holds a sequence across feeds.
TEST(VtRules, PiecesCutAnywhere) {
    for (std::span<const RuleCase> cases : {std::span<const RuleCase>(kMoves), std::span<const RuleCase>(kColumnMode),
                                            std::span<const RuleCase>(kAutowrap)})
        for (const RuleCase& c : cases) {
            TerminalScreen screen(c.rows, c.cols, 10);
            for (const char b : c.bytes)
                screen.feed(std::string_view(&b, 1));
            std::vector<std::string> expected = c.screen;
            expected.resize(c.rows);
            EXPECT_EQ(visible_rows(screen), expected) << c.name;
            EXPECT_EQ(screen.cursor(), c.cursor) << c.name;
        }
}

}  // namespace
}  // namespace vorlinth_terminal::vt_rules_test
