/*
 * Feeds raw terminal output to an OutputLineCollector and compares the plain lines taken from it.
 * The collector holds state between feeds: finished lines waiting to be taken, the line still
 * being assembled, and an escape sequence or title cut off by the end of a chunk. Taking lines
 * empties the finished ones and leaves the unfinished one in place. The later tests cover the two
 * limits, on characters in a line and on lines held.
 */
#include "vorlinth_triggers/output_lines.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vorlinth_triggers {
namespace {

// The text is passed as a view of its bytes, so tests can send ill-formed UTF-8 and sequences cut
// at any point.
void feed_output_text(OutputLineCollector& collector, std::string_view text) {
    feed_output_lines(collector, std::as_bytes(std::span(text.data(), text.size())));
}

// All chunks go through one collector, which is what lets a sequence split between two of them be
// joined. Each call starts with a new collector, so no table row affects the next.
std::vector<std::string> output_lines_of(std::initializer_list<std::string_view> chunks) {
    OutputLineCollector collector;
    for (const auto chunk : chunks)
        feed_output_text(collector, chunk);
    return take_output_lines(collector);
}

using OutputLines = std::vector<std::string>;

TEST(OutputLineCollector, KeepsThePlainTextOfEachLine) {
    // In "\x1b[3dd" the first d ends the sequence and the second is text; "\x1b[2;2fe" works the
    // same way with f and e. An escape outside the bracket forms loses one character only, so
    // "\x1b(Bc" leaves "Bc". In the ill-formed row, E2 82 is one cut-off character and gives one
    // replacement, C0 and AF give one each, and F0 9F 98 gives one. Some literals are split
    // because a hex escape would otherwise swallow the following letter or digit.
    const struct {
        const char* name;
        std::initializer_list<std::string_view> chunks;
        OutputLines lines;
    } cases[] = {
        {"crlf and empty lines", {"one\r\n\r\ntwo\n"}, {"one", "", "two"}},
        {"colour sequences stripped", {"\x1b[1;31mred\x1b[0m\n"}, {"red"}},
        {"colour around part of a line", {"\x1b[1;31mred\x1b[0m text\n"}, {"red text"}},
        {"title ended by BEL leaves no text", {"\x1b]0;window title\x07\n"}, {""}},
        {"title ended by BEL before a prompt", {"\x1b]0;title\x07prompt$ \n"}, {"prompt$ "}},
        {"title ended by ST", {"\x1b]2;t\x1b\\after\n"}, {"after"}},
        {"cursor position breaks the line", {"top\x1b[5;1Hbottom\n"}, {"top", "bottom"}},
        {"each line-moving final", {"a\x1b[Eb\x1b[Fc\x1b[3dd\x1b[2;2fe\n"}, {"a", "b", "c", "d", "e"}},
        {"cursor move on an empty line", {"\x1b[H\x1b[2Jx\n"}, {"x"}},
        {"column move stays on the line", {"a\x1b[10Gb\n"}, {"ab"}},
        {"controls dropped",
         {"a\tb\x7f\xc2\x85"
          "c\n"},
         {"abc"}},
        {"other escapes dropped with one character",
         {"a\x1b"
          "7b\x1b(Bc\n"},
         {"abBc"}},
        {"escape split across chunks", {"x\x1b", "[3", "1my\n"}, {"xy"}},
        {"title split across chunks", {"\x1b]0;ti", "tle\x07ok\n"}, {"ok"}},
        {"utf-8 kept", {"한글 ok\n"}, {"한글 ok"}},
        {"invalid byte replaced",
         {"a\xff"
          "b\n"},
         {"a\xEF\xBF\xBD"
          "b"}},
        {"each ill-formed part replaced once",
         {"a\xE2\x82z\xC0\xAF\xF0\x9F\x98\n"},
         {"a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"output without a line feed reaches no rule", {"done\n$ partial prompt"}, {"done"}},
        {"a prompt alone gives nothing", {"user@host:~$ "}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output_lines_of(c.chunks), c.lines) << c.name;
}

TEST(OutputLineCollector, TheLineBeingAssembledWaitsForItsEnd) {
    OutputLineCollector collector;
    feed_output_text(collector, "$ make");
    // Taking in the middle of a line returns nothing and must not discard "$ make", or the next
    // feed would give just " all".
    EXPECT_TRUE(take_output_lines(collector).empty());
    feed_output_text(collector, " all\n");
    EXPECT_EQ(take_output_lines(collector), OutputLines{"$ make all"});
    EXPECT_TRUE(take_output_lines(collector).empty()) << "taken lines are gone";
}

TEST(OutputLineCollector, ALineKeepsItsFirst1024Characters) {
    OutputLineCollector collector;
    // The 976 characters past the limit are dropped, not wrapped into a further line, which is why
    // two feeds give exactly two lines below.
    feed_output_text(collector, std::string(2000, 'x') + "\n");
    // Counted in characters, not bytes.
    std::string wide;
    // Each of these characters takes 3 bytes in UTF-8, so 1024 of them are 3072 bytes. A limit
    // counted in bytes would stop after 341.
    for (int i = 0; i < 1100; ++i)
        wide += "가";
    feed_output_text(collector, wide + "\n");
    const auto lines = take_output_lines(collector);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], std::string(1024, 'x'));
    EXPECT_EQ(lines[1], wide.substr(0, 1024 * 3));
}

TEST(OutputLineCollector, FourHundredFiftyLinesInAFrameKeepTheNewest400) {
    OutputLineCollector collector;
    std::string text;
    for (int i = 1; i <= 450; ++i)
        text += "line " + std::to_string(i) + "\n";
    feed_output_text(collector, text);
    const auto lines = take_output_lines(collector);
    ASSERT_EQ(lines.size(), kOutputLineLimit);
    EXPECT_EQ(lines.front(), "line 51");
    EXPECT_EQ(lines.back(), "line 450");
}

// Past the limit each new line takes the room of the oldest: a shorter line
// in the room of a longer one keeps nothing of it, and the line still being
// assembled is untouched.
TEST(OutputLineCollector, LinesPastTheLimitReadTheSameInTheRoomOfOlderOnes) {
    OutputLineCollector collector;
    const auto line = [](int i) { return std::to_string(i) + std::string(static_cast<std::size_t>(90 - i % 70), 'x'); };
    std::string text;
    for (int i = 1; i <= 900; ++i)
        text += line(i) + "\n";
    feed_output_text(collector, text + "partial");
    auto lines = take_output_lines(collector);
    ASSERT_EQ(lines.size(), kOutputLineLimit);
    for (int i = 501; i <= 900; ++i)
        ASSERT_EQ(lines[static_cast<std::size_t>(i - 501)], line(i)) << "line " << i;
    // Completing the line now shows that "partial" outlived both the 500 displaced lines and the
    // take.
    feed_output_text(collector, " line\n");
    EXPECT_EQ(take_output_lines(collector), OutputLines{"partial line"});
}

}  // namespace
}  // namespace vorlinth_triggers
