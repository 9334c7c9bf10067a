// The session log's find and its file name, as the viewer uses them.
#include "vorlinth_app_widgets/log_text.hpp"

#include <gtest/gtest.h>

namespace vorlinth_app_widgets {
namespace {

TEST(LogFind, FoldsCaseAndAccentsAndKeepsRangesInTheShownText) {
    const std::string text = "Café CAFÉ café";
    // Ranges count bytes, and é and É take two each in UTF-8, so substr with begin and end gives
    // back the whole letter. It is case that folds here: nothing in this test lets a plain e find
    // é.
    const auto matches = find_log_matches(text, "é");
    ASSERT_EQ(matches.size(), 3u) << "é finds É";
    for (const auto& m : matches)
        EXPECT_EQ(text.substr(m.begin, m.end - m.begin) == "é" || text.substr(m.begin, m.end - m.begin) == "É", true);
    EXPECT_EQ(find_log_matches(text, "  CAFÉ\t").size(), 3u) << "trimmed, any case";
}

TEST(LogFind, BlankQueriesFindNothingAndMatchesDoNotOverlap) {
    EXPECT_TRUE(find_log_matches("anything", "").empty());
    EXPECT_TRUE(find_log_matches("anything", "   \t ").empty());
    // The search goes on from the end of a match, so the candidate at 1 to 3 is passed over.
    EXPECT_EQ(find_log_matches("aaaa", "aa"), (std::vector<LogMatch>{{0, 2}, {2, 4}}));
    EXPECT_TRUE(find_log_matches("text", "zzz").empty());
}

TEST(LogFind, FallsBackToExactWhenLowerCasingChangesTheLength) {
    // U+0130 (2 bytes) lower-cases to "i̇" (3 bytes): the search is exact.
    const std::string text = "\xC4\xB0stanbul istanbul";
    // Searching exactly, the first word does not match because it starts with U+0130. The hit is
    // the second word, at bytes 10 to 18.
    const auto exact = find_log_matches(text, "istanbul");
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(text.substr(exact[0].begin, exact[0].end - exact[0].begin), "istanbul");
    // The same rule holds when the character is in the query: the search turns exact and finds
    // neither word.
    EXPECT_EQ(find_log_matches("ISTANBUL istanbul", "\xC4\xB0stanbul").size(), 0u);
}

TEST(LogFind, RangesForTheEdgesOfTextAndQuery) {
    struct Case {
        const char* what;
        std::string text;
        std::string query;
        std::vector<LogMatch> ranges;
    };
    // U+0130 takes bytes 0 and 1, so ERROR is at 3 to 8 and error at 9 to 14. The exact search
    // returns only the latter.
    const std::string dotted = "\xC4\xB0 ERROR error";
    const Case cases[] = {
        {"overlapping candidates count once", "aaa", "aa", {{0, 2}}},
        {"ASCII ignores case", "error Error ERROR", "ERROR", {{0, 5}, {6, 11}, {12, 17}}},
        {"a word between spaces is the word alone", "an error here", "  error  ", {{3, 8}}},
        {"a query longer than the text", "err", "error", {}},
        {"a query that is the whole text", "error", "error", {{0, 5}}},
        // U+0130 anywhere in the text makes the whole search exact.
        {"a length-changing character elsewhere", dotted, "error", {{9, 14}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find_log_matches(c.text, c.query), c.ranges);
    }
}

TEST(LogFileName, ReplacesWhatIsNeitherLetterDigitNorDash) {
    // The blank and the slash each become one underscore, and the dash stays.
    EXPECT_EQ(log_file_name_part("db primary/eu-1"), "db_primary_eu-1");
    EXPECT_EQ(log_file_name_part("서버-1.예"), "서버-1_예") << "letters of any script stay";
    // Only the two ends of the name are pinned: the cleaned title in front and the milliseconds,
    // unchanged, before the extension.
    const std::string name = log_file_name("db primary", 1'700'000'000'123);
    EXPECT_TRUE(name.starts_with("vorlinth-log-db_primary-")) << name;
    EXPECT_TRUE(name.ends_with("-1700000000123.txt")) << name;
    EXPECT_EQ(name, log_file_name("db primary", 1'700'000'000'123)) << "the name depends on the log only";
}

}  // namespace
}  // namespace vorlinth_app_widgets
