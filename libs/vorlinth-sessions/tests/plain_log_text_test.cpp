/*
 * Feeds raw terminal output to strip_terminal_controls and compares the plain text that is left
 * for a log.
 */
#include "vorlinth_sessions/plain_log_text.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

struct PlainLogCase {
    std::string_view output;
    std::string_view plain;
};

TEST(PlainLogText, ControlsAndSequencesGoAndTextStays) {
    // A backspace removes the last kept character, even across an escape sequence ("ab", reset,
    // backspace, "c" gives "ac"), takes a whole multi-byte character, and stops at a line break. A
    // sequence cut off by the end of the input is dropped. "\a" stands before "end" because
    // "\x07e" would be read as one longer hex escape.
    const PlainLogCase cases[] = {
        {"ls\r\nfile\r\n", "ls\nfile\n"},
        {"\x1b[1;32mgreen\x1b[0m done", "green done"},
        {"\x1b]0;title\x07prompt$ ", "prompt$ "},
        {"\x1b]2;title\x1b\\after", "after"},
        {"abc\b\bd", "ad"},
        {"ab\x1b[0m\bc", "ac"},
        {"가나\bx", "가x"},
        {"line\n\b\bnext", "line\nnext"},
        {"tab\there\x01\x7f", "tab\there"},
        {"cut \x1b[1;3", "cut "},
        {"ab\bc", "ac"},
        {"x\x1b[31mred\x1b[0m", "xred"},
        {"t\x1b]0;title\aend", "tend"},
        {"end\x1b", "end"},
        {"c1 \xc2\x85next", "c1 next"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strip_terminal_controls(c.output), c.plain) << c.output;
    }
}

}  // namespace
}  // namespace vorlinth_sessions
