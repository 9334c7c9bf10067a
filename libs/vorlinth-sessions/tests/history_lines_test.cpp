#include "vorlinth_sessions/history_lines.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vorlinth_sessions {
namespace {

void collect_history_text(HistoryLines& history, std::string_view text) {
    collect_history_lines(history, std::as_bytes(std::span(text.data(), text.size())));
}

std::vector<std::string> history_of(std::initializer_list<std::string_view> chunks) {
    HistoryLines history;
    for (const auto chunk : chunks) {
        collect_history_text(history, chunk);
    }
    return {history.lines.begin(), history.lines.end()};
}

using Lines = std::vector<std::string>;

TEST(HistoryLines, KeepsPlainTextOfEachLine) {
    const struct {
        const char* name;
        std::initializer_list<std::string_view> chunks;
        Lines lines;
    } cases[] = {
        {"crlf and empty lines", {"one\r\n\r\ntwo\n"}, {"one", "", "two"}},
        {"colour codes", {"\x1b[1;31mred\x1b[0m text\n"}, {"red text"}},
        {"title with BEL", {"\x1b]0;title\x07prompt$ \n"}, {"prompt$ "}},
        {"title with ST", {"\x1b]2;t\x1b\\after\n"}, {"after"}},
        {"cursor to another line", {"top\x1b[5;1Hbottom\n"}, {"top", "bottom"}},
        {"cursor move on empty line", {"\x1b[H\x1b[2Jx\n"}, {"x"}},
        {"column move stays", {"a\x1b[10Gb\n"}, {"ab"}},
        {"controls dropped",
         {"a\tb\x7f\xc2\x85"
          "c\n"},
         {"abc"}},
        {"escape split across chunks", {"x\x1b", "[3", "1my\n"}, {"xy"}},
        {"utf-8 kept", {"한글 ok\n"}, {"한글 ok"}},
        {"invalid byte replaced",
         {"a\xff"
          "b\n"},
         {"a\xEF\xBF\xBD"
          "b"}},
        {"unfinished line not listed", {"done\npartial"}, {"done"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history_of(c.chunks), c.lines) << c.name;
    }
}

TEST(HistoryLines, CutsLongLinesAtTheirFirst1024Characters) {
    HistoryLines history;
    collect_history_text(history, std::string(2000, 'x') + "\n");
    // Counted in characters, not bytes.
    std::string wide;
    for (int i = 0; i < 1100; ++i) {
        wide += "가";
    }
    collect_history_text(history, wide + "\n");
    ASSERT_EQ(history.lines.size(), 2U);
    EXPECT_EQ(history.lines[0], std::string(1024, 'x'));
    EXPECT_EQ(history.lines[1], wide.substr(0, 1024 * 3));
}

TEST(HistoryLines, The401stLinePushesOutTheFirst) {
    HistoryLines history;
    std::string text;
    for (int i = 1; i <= 401; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    collect_history_text(history, text);
    ASSERT_EQ(history.lines.size(), history_line_limit);
    EXPECT_EQ(history.lines.front(), "line 2");
    EXPECT_EQ(history.lines.back(), "line 401");
}

}  // namespace
}  // namespace vorlinth_sessions
