/*
 * Checks text search at three levels: finding a query in one string, collecting the screen's rows
 * as searchable text, and jumping the view between matching rows. The jump tests share a fixture
 * whose screen and search state carry over from call to call, so a second jump continues from
 * where the first left the view. Expected offsets count rows back from the live screen.
 */
#include "vorlinth_terminal/search.hpp"

#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"

namespace vorlinth_terminal {
namespace {

using Found = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(TextOccurrences, CaseInsensitiveByCharacter) {
    EXPECT_EQ(find_text_occurrences("Error: error", "ERROR"), (Found{{0, 5}, {7, 12}}));
    EXPECT_EQ(find_text_occurrences("aaaa", "aa"), (Found{{0, 2}, {2, 4}}));                 // continues behind a match
    // The two Hangul characters take three bytes each, so with the blank "OK" starts at byte 7 but
    // at character 3.
    EXPECT_EQ(find_text_occurrences("\xed\x95\x9c\xea\xb8\x80 ok", "OK"), (Found{{3, 5}}));  // character positions
    EXPECT_EQ(find_text_occurrences("\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"), (Found{{0, 3}}));  // ÉTÉ and été
    EXPECT_EQ(find_text_occurrences("abc", ""), Found{});
    EXPECT_EQ(find_text_occurrences("ab", "abc"), Found{});
}

class SearchJump : public testing::Test {
protected:
    // 20 lines "line N", "match" on lines 3, 8 and 17; 5 rows: lines 15..19
    // on the live screen.
    SearchJump() : screen(5, 20, 100) {
        for (int i = 0; i < 20; ++i) {
            screen.feed(i == 0 ? "" : "\r\n");
            screen.feed("line " + std::to_string(i) + (i == 3 || i == 8 || i == 17 ? " MATCH" : ""));
        }
        search.query = "match";
    }

    TerminalScreen screen;
    TerminalSearchState search;
};

TEST_F(SearchJump, UpwardFindsTheNearestOlderMatchThenTheNext) {
    ASSERT_EQ(screen.scrollback_len(), 15u);
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_EQ(screen.scroll_offset(), 7u);  // line 8 at the top
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "line 8 MATCH");
    EXPECT_EQ(search.match_lines, 3u);
    EXPECT_FALSE(search.at_end);
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_EQ(screen.scroll_offset(), 12u);
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_EQ(screen.scroll_offset(), 12u);  // none left: the view stays
    EXPECT_TRUE(search.at_end);
}

TEST_F(SearchJump, DownwardToAMatchOnTheLiveScreenShowsTheLiveScreen) {
    screen.set_scroll_offset(12);
    search_jump(search, screen, SearchDirection::Newer);
    EXPECT_EQ(screen.scroll_offset(), 7u);
    search_jump(search, screen, SearchDirection::Newer);
    EXPECT_EQ(screen.scroll_offset(), 0u);  // line 17 lies on the live screen
    EXPECT_FALSE(search.at_end);
    search.query = "line 3 ";  // only above the view
    search_jump(search, screen, SearchDirection::Newer);
    EXPECT_EQ(screen.scroll_offset(), 0u);
    EXPECT_TRUE(search.at_end);
    EXPECT_EQ(search.match_lines, 1u);
}

TEST_F(SearchJump, AQueryFoundNowhereLeavesTheView) {
    // Thirty characters cannot fit in a row of 20 columns.
    search.query = std::string(30, 'x');
    screen.set_scroll_offset(4);
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_EQ(screen.scroll_offset(), 4u);
    EXPECT_TRUE(search.at_end);
    EXPECT_EQ(search.match_lines, 0u);
    search.query.clear();
    // An empty query runs no count: match_lines stays unset, unlike the 0 of a search that found
    // nothing.
    search.match_lines.reset();
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_FALSE(search.match_lines);
}

TEST(SearchLines, MatchingIsPerRowEvenOverASoftWrap) {
    TerminalScreen screen(4, 10, 10);
    screen.feed("xxxxxxxxsplit word");  // "split" wraps after "sp"
    const auto lines = testing_helpers::visible_rows(screen);
    const auto collected = collect_search_lines(screen);
    // Blank rows are collected too, and each row is padded to the full 10 columns.
    ASSERT_EQ(collected.size(), 4u);
    EXPECT_EQ(collected[0], "xxxxxxxxsp");
    EXPECT_EQ(collected[1], "lit word  ");
    TerminalSearchState search{std::nullopt, "split", true, false, false};
    search_jump(search, screen, SearchDirection::Older);
    EXPECT_EQ(search.match_lines, 0u);
}

}  // namespace
}  // namespace vorlinth_terminal
