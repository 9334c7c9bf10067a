/*
 * Checks how status words are found in a line of text and then looked up by position. The finder
 * returns spans in order, each with a start, an end just past the word and a kind; the lookup
 * takes those spans and a character position. The palette index for a kind is a separate, fixed
 * mapping.
 */
#include "vorlinth_terminal_view/status_keywords.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

// Case does not matter, but a letter or digit right next to the word does. In "build passed, ok"
// the comma and the space end words, which gives 6 to 12 and 14 to 16. In "오류 error" the two
// letters and the space put the match at 3, where counting UTF-8 bytes would give 7.
TEST(StatusKeywordsTest, OnlyWholeWordsCount) {
    struct Case {
        std::string text;
        std::vector<StatusKeyword> want;
    };
    const std::vector<Case> cases{
        {"ERROR: disk full", {{0, 5, StatusKind::Error}}},
        {"3 errors", {}},
        {"terror", {}},
        {"error2 _error", {{8, 13, StatusKind::Error}}},  // '_' is not a word character
        {"build passed, ok", {{6, 12, StatusKind::Success}, {14, 16, StatusKind::Success}}},
        {"Warning warn WARNING",
         {{0, 7, StatusKind::Warning}, {8, 12, StatusKind::Warning}, {13, 20, StatusKind::Warning}}},
        {"info/notice", {{0, 4, StatusKind::Info}, {5, 11, StatusKind::Info}}},
        // Positions count characters, not bytes; a Hangul letter is a word character.
        {"오류 error", {{3, 8, StatusKind::Error}}},
        {"에러error", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_status_keywords(c.text), c.want) << c.text;
}

TEST(StatusKeywordsTest, LookupByPositionAndPalette) {
    // "fatal" covers positions 2 to 6, so its span is 2 to 7. Positions 1 and 7 test the first
    // place outside on either side.
    const auto found = find_status_keywords("x fatal y");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(status_keyword_at(found, 1), nullptr);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(status_keyword_at(found, 2), nullptr);
    EXPECT_EQ(status_keyword_at(found, 6)->kind, StatusKind::Error);
    EXPECT_EQ(status_keyword_at(found, 7), nullptr);

    EXPECT_EQ(status_palette_index(StatusKind::Error), 9);
    EXPECT_EQ(status_palette_index(StatusKind::Warning), 11);
    EXPECT_EQ(status_palette_index(StatusKind::Success), 10);
    EXPECT_EQ(status_palette_index(StatusKind::Info), 12);
}

}  // namespace
}  // namespace vorlinth_terminal_view
