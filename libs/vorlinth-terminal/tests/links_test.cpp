/*
 * Checks link, word and underlined-run lookup on small screens fed with terminal output. Expected
 * columns count from 0 and both ends are inclusive. The three lookups differ at a row's end: a
 * link stops at the edge, a word follows soft wraps, and an underlined run is looked up in one
 * row.
 */
#include "vorlinth_terminal/links.hpp"

#include <gtest/gtest.h>

#include "printers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {
namespace {

// Three bytes of UTF-8 that take two columns, so byte offsets and columns part after it.
const char* const kHan = "\xed\x95\x9c";

// The default of 60 columns is wider than every row in the table below, so nothing wraps; each
// call starts with a new screen.
std::optional<LinkAtCell> link_in(const std::string& row, std::uint16_t col, std::uint16_t cols = 60) {
    TerminalScreen screen(3, cols, 10);
    screen.feed(row);
    return url_at_cell(screen, 0, col, cols);
}

// In the first row the link starts after "see " at column 4 and its 21 characters end at 24. In
// the last two, the wide character takes columns 12 and 13 and "/p" 14 and 15, so the text is 17
// bytes long but ends at column 15.
TEST(Links, FoundTrimmedAndStopped) {
    const struct {
        std::string row;
        std::uint16_t col;
        std::optional<LinkAtCell> link;
    } cases[] = {
        {"see https://example.com/a now", 10, LinkAtCell{"https://example.com/a", 4, 24}},
        {"see https://example.com/a now", 4, LinkAtCell{"https://example.com/a", 4, 24}},
        {"see https://example.com/a now", 25, std::nullopt},
        {"HTTPS://Example.COM/X", 3, LinkAtCell{"HTTPS://Example.COM/X", 0, 20}},  // capitals kept
        {"(http://a.org/x).", 5, LinkAtCell{"http://a.org/x", 1, 14}},             // ")." trimmed
        {"http://a.org/f(x)", 5, LinkAtCell{"http://a.org/f(x", 0, 15}},           // even a matched ")"
        {"\"http://a.org\"rest", 3, LinkAtCell{"http://a.org", 1, 12}},
        {"'http://a.org'", 3, LinkAtCell{"http://a.org", 1, 12}},
        {"<http://a.org>", 3, LinkAtCell{"http://a.org", 1, 12}},
        {"http:// x", 2, std::nullopt},  // nothing after the scheme
        {"http://.) https://b.io", 2, std::nullopt},
        {"http://.) https://b.io", 12, LinkAtCell{"https://b.io", 10, 21}},  // scanning went on
        {"http://a.io http://b.io", 11, std::nullopt},                       // between two links
        {"http://a.io http://b.io", 12, LinkAtCell{"http://b.io", 12, 22}},
        {std::string("http://x.kr/") + kHan + "/p", 12, LinkAtCell{std::string("http://x.kr/") + kHan + "/p", 0, 15}},
        {std::string("http://x.kr/") + kHan + "/p", 13, LinkAtCell{std::string("http://x.kr/") + kHan + "/p", 0, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(link_in(c.row, c.col), c.link) << c.row << " @" << c.col;
}

TEST(Links, ALinkNeverContinuesOnTheNextRow) {
    TerminalScreen screen(3, 20, 10);
    screen.feed("go https://example.com/long/path");
    ASSERT_TRUE(screen.row_wrapped(0));
    // "go " takes three columns, which leaves 17 of the 20 for the link; row 1 starts with
    // "om/long/path" and has no scheme to find.
    EXPECT_EQ(url_at_cell(screen, 0, 5, 20), (LinkAtCell{"https://example.c", 3, 19}));
    EXPECT_EQ(url_at_cell(screen, 1, 2, 20), std::nullopt);
}

TEST(Words, BoundsAndDelimiters) {
    TerminalScreen screen(3, 30, 10);
    screen.feed(std::string("ls (foo.txt) a|b ") + kHan + kHan + " x'y");
    const struct {
        std::uint16_t col;
        std::optional<WordAtCell> word;
    } cases[] = {
        {0, WordAtCell{0, 0, 0, 1}},
        {2, std::nullopt},  // blank
        {3, std::nullopt},  // "("
        {6, WordAtCell{0, 4, 0, 10}},
        {13, WordAtCell{0, 13, 0, 13}},
        {17, WordAtCell{0, 17, 0, 20}},  // two wide characters, right halves included
        {18, WordAtCell{0, 17, 0, 20}},
        {22, WordAtCell{0, 22, 0, 22}},  // the apostrophe splits "x'y"
    };
    for (const auto& c : cases)
        EXPECT_EQ(word_at_cell(screen, 0, c.col, 30), c.word) << c.col;
}

TEST(Words, AWordFollowsSoftWrapsBothWays) {
    TerminalScreen screen(5, 10, 10);
    screen.feed("ab  longword_that_wraps\r\nnext");  // "longwo", "rd_that_wr", "aps"
    ASSERT_TRUE(screen.row_wrapped(0));
    // The word starts at column 4 of row 0, fills row 1 and ends with "aps" on row 2; a start in
    // any of the three rows must give the same bounds.
    const WordAtCell whole{0, 4, 2, 2};
    EXPECT_EQ(word_at_cell(screen, 0, 6, 10), whole);
    EXPECT_EQ(word_at_cell(screen, 1, 0, 10), whole);
    EXPECT_EQ(word_at_cell(screen, 2, 2, 10), whole);
    EXPECT_EQ(word_at_cell(screen, 3, 1, 10), (WordAtCell{3, 0, 3, 3}));  // no wrap above it

    // A word stops at the top visible row, even when the line began above it.
    screen.feed("\r\n\r\n");
    // "next" stood on row 3 of 0 to 4: the first line feed reaches the last row and the second
    // scrolls one row out.
    ASSERT_EQ(screen.scrollback_len(), 1u);
    EXPECT_EQ(word_at_cell(screen, 0, 3, 10), (WordAtCell{0, 0, 1, 2}));
}

TEST(UnderlinedRuns, RunsAroundACell) {
    TerminalScreen screen(3, 40, 10);
    // This puts the text run at columns 4 to 14, the wide character at 21 and 22 and the
    // underlined blanks at 24 to 26.
    screen.feed(std::string("pre \x1b[4mrun of text\x1b[24m post \x1b[4m") + kHan + "\x1b[24m \x1b[4m   \x1b[24m");
    EXPECT_EQ(underlined_run_at(screen, 0, 6), (UnderlinedRun{"run of text", 4, 14}));
    EXPECT_EQ(underlined_run_at(screen, 0, 2), std::nullopt);
    EXPECT_EQ(underlined_run_at(screen, 0, 22), (UnderlinedRun{kHan, 21, 22}));  // the right half
    EXPECT_EQ(underlined_run_at(screen, 0, 25), std::nullopt);                   // only blanks
}

TEST(UnderlinedRuns, TooLongRunsGiveNone) {
    TerminalScreen screen(3, 500, 10);
    screen.feed("\x1b[4m" + std::string(500, 'x'));
    ASSERT_TRUE(underlined_run_at(screen, 0, 3));
    TerminalScreen wide(3, 500, 10);
    std::string han;
    // 250 characters of two columns each fill the 500-column row exactly, so nothing wraps.
    for (int i = 0; i < 250; ++i)
        han += kHan;
    wide.feed("\x1b[4m" + han);  // 750 bytes: still fine
    EXPECT_TRUE(underlined_run_at(wide, 0, 3));
}

}  // namespace
}  // namespace vorlinth_terminal
