#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/input_encoding.hpp"
#include "vorlinth_terminal/query_scanner.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// The screen against DEC's VT100 and VT220 rules and xterm's control
// sequences: each case is the bytes a program writes and the text and cursor
// they must leave, and what the terminal sends back (the replies to queries
// among the bytes, and what Return sends afterwards), taken from those rules
// (not from what libvterm does).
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
    std::string replies = {};
    std::string return_key = "\r";
    bool reverse_video = false;
};

const std::string kWide = "\xe4\xb8\xad";  // a CJK character two columns wide
const std::string kLine = "\xe2\x94\x80";  // DEC Special Graphics "q": a horizontal line

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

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

// IL and DL move lines only with the cursor inside the scroll region (and
// the left and right margins while they are on), and then take the cursor
// to the left margin, ending a wrap that was waiting (DEC's VT102 and
// later, xterm); elsewhere they leave it where it was.
const RuleCase kLineEdits[] = {
    {"IL goes to the first column", 5, 10, "abc\r\ndef\x1b[1;3H\x1b[LX", {"X", "abc", "def"}, {0, 1}},
    {"DL goes to the first column", 5, 10, "abc\r\ndef\x1b[1;3H\x1b[MX", {"Xef"}, {0, 1}},
    {"IL of two inside the region", 4, 10, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[2;5H\x1b[2LX", {"1", "X", "", "4"}, {1, 1}},
    {"DL at the region's bottom", 4, 10, "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;5H\x1b[MX", {"1", "2", "X", "4"}, {2, 1}},
    {"IL below the region leaves the cursor", 5, 10, "\x1b[2;3r\x1b[5;4H\x1b[LX", {"", "", "", "", "   X"}, {4, 4}},
    {"DL above the region leaves the cursor", 5, 10, "a\x1b[3;4r\x1b[1;4H\x1b[MX", {"a  X"}, {0, 4}},
    {"DL in origin mode", 5, 10, "\x1b[2;4r\x1b[?6h\x1b[2;5Hab\x1b[2;5H\x1b[MX", {"", "", "X"}, {2, 1}},
    {"IL ends a waiting wrap", 3, 10, "abcdefghij\x1b[LX", {"X", "abcdefghij"}, {0, 1}},
    {"IL inside the side margins goes to the left one", 3, 10, "\x1b[?69h\x1b[4;8s\x1b[1;6H\x1b[LX", {"   X"}, {0, 4}},
    {"IL left of the side margins leaves the cursor", 3, 10, "\x1b[?69h\x1b[4;8s\x1b[1;2H\x1b[LX", {" X"}, {0, 2}},
    {"DL in origin mode with side margins", 3, 10, "\x1b[?69h\x1b[4;8s\x1b[?6h\x1b[1;3H\x1b[MX", {"   X"}, {0, 4}},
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

// DECCOLM: DEC's terminals switch to 132 or 80 columns, erase the screen,
// reset the margins and home the cursor; xterm ignores it unless CSI ? 40 h
// allows it, and then resizes its window. A tab keeps its width and does the
// rest.
const RuleCase kColumnMode[] = {
    {"set", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?3hX", {"X"}, {0, 1}},
    {"reset", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?3lX", {"X"}, {0, 1}},
    {"as a later parameter", 3, 10, "abc\r\ndef\x1b[2;5H\x1b[?25;3hX", {"X"}, {0, 1}},
    {"the width stays", 3, 10, "\x1b[?3habcdefghijK", {"abcdefghij", "K"}, {1, 1}},
    {"the scroll region is reset", 3, 10, "\x1b[2;3r\x1b[?3l1\r\n2\r\n3\r\n4", {"2", "3", "4"}, {2, 1}},
    {"home in origin mode is the first row", 3, 10, "\x1b[2;3r\x1b[?6h\x1b[?3hX", {"X"}, {0, 1}},
};

// DECSC saves, and DECRC restores, the cursor's position and attributes
// with the character sets (G0 to G3 and the shift into GL), origin mode and
// the autowrap flag (DEC's VT100 and VT220; xterm). DECRC with nothing saved
// goes home with ASCII in G0 and origin mode off. ("\0337" is ESC 7, DECSC;
// "\0338" ESC 8, DECRC.)
const RuleCase kSavedCursor[] = {
    {"G0's set comes back", 1, 20, "\x1b(0qqqqq\0337\x1b(Btext\0338qqqqq", {repeated(kLine, 10)}, {0, 10}},
    {"the shift to G1 comes back", 1, 20, "\x1b)0\x0eqqqqq\0337\x0ftext\0338qqqqq", {repeated(kLine, 10)}, {0, 10}},
    {"G1's set comes back", 1, 20, "\x1b)0\0337\x1b)B\0338\x0eqq", {repeated(kLine, 2)}, {0, 2}},
    {"G2 shifted by LS2 comes back", 1, 20, "\x1b*0\x1bn\0337\x1b*B\x0f\0338qq", {repeated(kLine, 2)}, {0, 2}},
    {"ASCII comes back", 1, 20, "\0337\x1b(0\x1b)0\x0e\0338qq", {"qq"}, {0, 2}},
    {"origin mode comes back", 4, 10, "\x1b[2;4r\x1b[?6h\0337\x1b[?6l\0338\x1b[HX", {"", "X"}, {1, 1}},
    {"origin mode off comes back", 4, 10, "\x1b[2;4r\0337\x1b[?6h\0338\x1b[HX", {"X"}, {0, 1}},
    {"autowrap off comes back", 2, 10, "\x1b[?7l\0337\x1b[?7h\0338abcdefghijK", {"abcdefghiK"}, {0, 9}},
    {"the position comes back outside the region", 4, 10, "\x1b[4;3H\0337\x1b[2;3r\x1b[?6h\0338X\x1b[1;1HY",
     {"Y", "", "", "  X"}, {0, 1}},
    {"nothing saved: home and ASCII", 2, 10, "\x1b[2;5H\x1b(0\0338q", {"q"}, {0, 1}},
};

// Each screen has a saved cursor of its own (xterm): a DECSC on the
// alternate screen leaves the main screen's, which 1049's reset restores.
const RuleCase kSavedPerScreen[] = {
    {"1049's reset restores the main screen's", 5, 10, "\x1b[2;3H\x1b[?1049h\x1b[4;5H\0337\x1b[?1049lX",
     {"", "  X"}, {1, 3}},
    {"DECRC on the main screen after the alternate one saved", 5, 10,
     "\x1b[3;1H\x1b[?1049h\x1b[4;5H\0337\x1b[?1049l\x1b[1;1H\0338Y", {"", "", "Y"}, {2, 1}},
    {"the alternate screen's comes back on its next use", 5, 10,
     "\x1b[?1049h\x1b[3;4H\0337\x1b[?1049l\x1b[1;1H\x1b[?1049h\0338X", {"", "", "   X"}, {2, 4}},
    {"1048 saves and restores", 5, 10, "\x1b[2;3H\x1b[?1048h\x1b[5;5H\x1b[?1048lX", {"", "  X"}, {1, 3}},
    {"1048 on the alternate screen leaves the main screen's", 5, 10,
     "\x1b[2;3H\0337\x1b[?47h\x1b[4;4H\x1b[?1048h\x1b[?47l\0338X", {"", "  X"}, {1, 3}},
    {"1049 keeps the character sets", 1, 20, "\x1b(0\x1b[?1049h\x1b(B\x1b[?1049lqq", {repeated(kLine, 2)}, {0, 2}},
};

// 47 switches screens without saving the cursor or erasing; so does 1047,
// whose reset erases the alternate screen before switching back; 1049
// erases it when switching to it (xterm).
const RuleCase kScreenModes[] = {
    {"47 shows the alternate screen", 2, 10, "main\x1b[?47hALT", {"    ALT"}, {0, 7}},
    {"47's reset shows the main screen again", 2, 10, "main\x1b[?47hALT\x1b[?47l", {"main"}, {0, 7}},
    {"47 does not erase the alternate screen", 2, 10, "M\x1b[?47h\x1b[2;1Hone\x1b[?47l\x1b[?47h", {"", "one"},
     {1, 3}},
    {"47 and 1047 keep the cursor", 3, 10, "M\x1b[2;2H\x1b[?47h\x1b[3;3HX\x1b[?1047l", {"M"}, {2, 3}},
    {"1047 does not erase the alternate screen", 2, 10, "M\x1b[?47h\x1b[2;1Hone\x1b[?47l\x1b[?1047h",
     {"", "one"}, {1, 3}},
    {"1047's reset erases it", 2, 10, "M\x1b[?1047hone\x1b[?1047l\x1b[?47h", {""}, {0, 4}},
    {"1049 erases it", 2, 10, "M\x1b[?47hone\x1b[?47l\x1b[?1049h", {""}, {0, 4}},
    {"as a later parameter", 2, 10, "main\x1b[?25;47hALT", {"    ALT"}, {0, 7}},
};

// DECSCNM reverses the screen until reset (a visual bell); LNM makes Return
// send CR LF and a line feed return to the first column. The cursor reports
// count from the scroll region's top and the left margin in origin mode.
const RuleCase kModesAndReports[] = {
    {"reverse video", 2, 10, "\x1b[?5h", {""}, {0, 0}, "", "\r", true},
    {"reverse video reset", 2, 10, "\x1b[?5h\x1b[?5l", {""}, {0, 0}},
    {"RIS ends reverse video", 2, 10, "\x1b[?5h\033c", {""}, {0, 0}},
    {"new-line mode", 2, 10, "ab\x1b[20h\ncd", {"ab", "cd"}, {1, 2}, "", "\r\n"},
    {"new-line mode reset", 2, 10, "ab\x1b[20h\x1b[20l\ncd", {"ab", "  cd"}, {1, 4}},
    {"RIS ends new-line mode", 2, 10, "\x1b[20h\033c", {""}, {0, 0}},
    {"a cursor report", 12, 10, "\x1b[3;10r\x1b[5;2H\x1b[6n", {""}, {4, 1}, "\x1b[5;2R"},
    {"a cursor report in origin mode", 12, 10, "\x1b[3;10r\x1b[?6h\x1b[3;2H\x1b[6n", {""}, {4, 1}, "\x1b[3;2R"},
    {"DECXCPR in origin mode", 12, 10, "\x1b[3;10r\x1b[?6h\x1b[3;2H\x1b[?6n", {""}, {4, 1}, "\x1b[?3;2R"},
    {"a cursor report in origin mode with side margins", 12, 30,
     "\x1b[?69h\x1b[3;10r\x1b[4;20s\x1b[?6h\x1b[2;3H\x1b[6n", {""}, {3, 5}, "\x1b[2;3R"},
    {"a cursor report after origin mode's reset", 12, 10, "\x1b[3;10r\x1b[?6h\x1b[?6l\x1b[5;2H\x1b[6n", {""},
     {4, 1}, "\x1b[5;2R"},
};

// In DEC Special Graphics 0x5F is a blank (DEC's VT100 and VT220 tables).
// REP repeats the preceding character only when it is a graphic character
// right before it (ECMA-48, xterm), as often as asked, wide or not.
const RuleCase kGraphicsAndRepeat[] = {
    {"0x5F in DEC Special Graphics", 1, 10, "\x1b(0q_q", {kLine + " " + kLine}, {0, 3}},
    {"0x5F through SO", 1, 10, "\x1b)0\x0eq_q\x0f_", {kLine + " " + kLine + "_"}, {0, 4}},
    {"0x5F in ASCII", 1, 10, "\x1b(0q\x1b(B_", {kLine + "_"}, {0, 2}},
    {"REP after a character", 1, 10, "ab\x1b[3b", {"abbbb"}, {0, 5}},
    {"REP after a wide character", 1, 10, kWide + "\x1b[2b", {kWide + kWide + kWide}, {0, 6}},
    {"REP after a cursor move", 1, 10, "ab\x1b[C\x1b[3b", {"ab"}, {0, 3}},
    {"REP after CR", 1, 10, "ab\r\x1b[3b", {"ab"}, {0, 0}},
    {"REP after a line feed", 2, 10, "ab\n\x1b[3b", {"ab"}, {1, 2}},
};

// What Return sends on the screen as it is.
std::string return_key(const TerminalScreen& screen) {
    std::string out;
    encode_terminal_key(TerminalKey::Enter, {},
                        {.application_cursor = screen.application_cursor(), .new_line = screen.new_line_mode()}, out);
    return out;
}

void expect_case(const RuleCase& c, TerminalScreen& screen, const std::string& replies, const std::string& name) {
    std::vector<std::string> expected = c.screen;
    expected.resize(c.rows);
    EXPECT_EQ(visible_rows(screen), expected) << name;
    EXPECT_EQ(screen.cursor(), c.cursor) << name;
    EXPECT_EQ(screen.cols(), c.cols) << name;
    EXPECT_EQ(testing_helpers::escaped(replies), testing_helpers::escaped(c.replies)) << name;
    EXPECT_EQ(testing_helpers::escaped(return_key(screen)), testing_helpers::escaped(c.return_key)) << name;
    EXPECT_EQ(screen.reverse_video(), c.reverse_video) << name;
}

// The bytes go through the query scanner, as a local shell's output does.
void check(const RuleCase& c, bool shortcut) {
    TerminalScreen screen(c.rows, c.cols, 10);
    detail::use_plain_text_shortcut(screen, shortcut);
    TerminalQueryScanner scanner;
    const std::string replies = answer_terminal_queries(scanner, screen, c.bytes);
    expect_case(c, screen, replies, std::string(c.name) + (shortcut ? "" : " (glyph by glyph)"));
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

TEST(VtRules, InsertAndDeleteLineGoToTheLeftMargin) {
    check_all(kLineEdits);
}

TEST(VtRules, TabStops) {
    check_all(kTabs);
}

TEST(VtRules, ColumnModeErasesAndHomesButKeepsTheWidth) {
    check_all(kColumnMode);
}

TEST(VtRules, SavedCursorKeepsCharacterSetsOriginModeAndAutowrap) {
    check_all(kSavedCursor);
}

TEST(VtRules, EachScreenKeepsItsOwnSavedCursor) {
    check_all(kSavedPerScreen);
}

TEST(VtRules, AlternateScreenModes) {
    check_all(kScreenModes);
}

TEST(VtRules, ReverseVideoNewLineModeAndCursorReports) {
    check_all(kModesAndReports);
}

TEST(VtRules, SpecialGraphicsBlankAndRepeat) {
    check_all(kGraphicsAndRepeat);
}

// The same rules when the bytes arrive in pieces cut anywhere (a reader's
// batches): the guard holds a sequence across feeds.
TEST(VtRules, PiecesCutAnywhere) {
    for (std::span<const RuleCase> cases :
         {std::span<const RuleCase>(kMoves), std::span<const RuleCase>(kLineEdits),
          std::span<const RuleCase>(kColumnMode), std::span<const RuleCase>(kAutowrap),
          std::span<const RuleCase>(kSavedCursor), std::span<const RuleCase>(kSavedPerScreen),
          std::span<const RuleCase>(kScreenModes), std::span<const RuleCase>(kModesAndReports),
          std::span<const RuleCase>(kGraphicsAndRepeat)})
        for (const RuleCase& c : cases) {
            TerminalScreen screen(c.rows, c.cols, 10);
            TerminalQueryScanner scanner;
            std::string replies;
            for (const char b : c.bytes)
                replies += answer_terminal_queries(scanner, screen, std::string_view(&b, 1));
            expect_case(c, screen, replies, std::string(c.name) + " (byte by byte)");
        }
}

}  // namespace
}  // namespace vorlinth_terminal::vt_rules_test
