/*
 * Feeds output with terminal queries in it to a screen through answer_terminal_queries and
 * compares the reply bytes that call returns. The scanner keeps its place in an unfinished
 * sequence from one call to the next, while the screen receives the same bytes and supplies the
 * cursor position for the reply. Tests that make several calls therefore pass the same scanner and
 * screen each time, in the order the bytes arrive.
 */
#include "vorlinth_terminal/query_scanner.hpp"

#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"

namespace vorlinth_terminal {
namespace {

// Cursor reports count from one: "ab", CR LF, "cd" leaves the cursor at row 1, column 2 counted
// from zero, and the reply says 2;3.
TEST(QueryScanner, AnswersEachQueryFromTheScreenAsFedUpToIt) {
    const struct {
        std::string bytes;
        std::string reply;
    } cases[] = {
        {"\x1b[c", "\x1b[?1;2c"},
        {"\x1b[0c", "\x1b[?1;2c"},
        {"\x1b[5n", "\x1b[0n"},
        {"\x1b[6n", "\x1b[1;1R"},
        {"Hello\x1b[6n", "\x1b[1;6R"},
        {"ab\r\ncd\x1b[?6n", "\x1b[?2;3R"},
        {"\x1b[c\x1b[5n", "\x1b[?1;2c\x1b[0n"},
        {"\x1b[>c", ""},     // secondary attributes
        {"\x1b[?1;2c", ""},  // a reply coming back from the far side
        {"\x1b[7n\x1b[6x", ""},
        {"\x1b[" + std::string(40, '1') + "c", ""},  // gives up at the 33rd byte
        {"\x1b[" + std::string(32, '0') + "n", ""},  // 32 bytes are kept, but no query
        {"\x1b]0;title\x1b[c\x07", ""},              // inside an OSC string
        {"\x1b]0;title\x07\x1b[c", "\x1b[?1;2c"},    // after it scanning resumes
        {"\x1bP1\x1b[c\x1b\\\x1b[5n", "\x1b[0n"},    // inside a DCS string
        {"\x1b[6\x18n\x1b[5n", "\x1b[0n"},           // CAN abandons the sequence
        {"\x1b[\x1b[5n", "\x1b[0n"},                 // ESC starts over
    };
    // A new screen and scanner for each case, or an unfinished sequence and the cursor would carry
    // over into the next.
    for (const auto& c : cases) {
        TerminalScreen screen(5, 20, 10);
        TerminalQueryScanner scanner;
        EXPECT_EQ(answer_terminal_queries(scanner, screen, c.bytes), c.reply) << testing::PrintToString(c.bytes);
    }
}

TEST(QueryScanner, AQuerySplitOverTwoFeedsIsAnsweredOnceAfterTheSecond) {
    TerminalScreen screen(5, 20, 10);
    TerminalQueryScanner scanner;
    EXPECT_EQ(answer_terminal_queries(scanner, screen, "abc\x1b["), "");
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "abc");  // fed though not yet answered
    // The report is taken where the query ends: "abc" puts the cursor in column 4, and the "xy"
    // behind the query does not count.
    EXPECT_EQ(answer_terminal_queries(scanner, screen, "6nxy"), "\x1b[1;4R");
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "abcxy");
    EXPECT_EQ(answer_terminal_queries(scanner, screen, "z"), "");
}

TEST(QueryScanner, EveryByteReachesTheScreenOnce) {
    TerminalScreen screen(5, 40, 10);
    TerminalQueryScanner scanner;
    answer_terminal_queries(scanner, screen, "one\x1b[6ntwo\x1b[c");
    answer_terminal_queries(scanner, screen, "\x1b[31mred\x1b]0;t\x07!");
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "onetwored!");
    // Column 6 is the "r" of "red", just after "onetwo"; its colour shows that the sequence took
    // effect and was not merely swallowed.
    EXPECT_EQ(screen.cell(0, 6).fg, CellColor::indexed(1));
    EXPECT_EQ(screen.title(), "t");
}

// Mode 1049 saves the primary cursor on entry and restores it on leaving, so 8;15 is reported
// again although the cursor stood at 3;4 in between.
TEST(QueryScanner, TheAlternateScreenReportsItsOwnCursor) {
    TerminalScreen screen(10, 20, 10);
    TerminalQueryScanner scanner;
    answer_terminal_queries(scanner, screen, "\x1b[8;15H");
    answer_terminal_queries(scanner, screen, "\x1b[?1049h");
    EXPECT_EQ(answer_terminal_queries(scanner, screen, "\x1b[3;4H\x1b[6n"), "\x1b[3;4R");
    EXPECT_EQ(answer_terminal_queries(scanner, screen, "\x1b[?1049l\x1b[6n"), "\x1b[8;15R");
}

}  // namespace
}  // namespace vorlinth_terminal
