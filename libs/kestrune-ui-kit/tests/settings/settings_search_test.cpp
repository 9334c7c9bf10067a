#include "kestrune_ui_kit/settings/settings_search.hpp"

#include <gtest/gtest.h>

#include <array>

namespace kestrune_ui_kit::settings {
namespace {

// Pages 0–2 in the order 2, 0, 1, the account page (3) first.
struct SearchPagesFixture {
    SettingsSearchTexts texts{"설정 검색",
                              "검색어 지우기",
                              "검색 결과",
                              "\"{}\"와 일치하는 설정이 없습니다.",
                              {"Font size Line height", "Bell Scrollback"}};
    std::array<std::string_view, 4> titles{"Terminal", "Sounds", "Connections", "Account"};
    std::array<std::size_t, 4> order{3, 2, 0, 1};
    std::array<std::string_view, 2> account{"Sign in", "Subscription plan"};

    SearchOutcome run(std::string_view query, std::size_t selected, bool with_search = true) {
        SearchInput in;
        in.search = with_search ? &texts : nullptr;
        in.raw_query = query;
        in.titles = titles;
        in.order = order;
        in.selected = selected;
        in.account_page = 3;
        in.account_texts = account;
        return evaluate_search(in);
    }
};

TEST(SettingsSearch, MatchesByTitleKeywordsOrAccountTexts) {
    SearchPagesFixture f;
    struct Case {
        const char* query;
        std::vector<bool> matches;
    };
    const Case cases[] = {
        {"   ", {true, true, true, true}},
        {"", {true, true, true, true}},
        {"TERM", {true, false, false, false}},
        {"  scrollBACK ", {false, true, false, false}},
        {"line height", {true, false, false, false}},
        // Page 2 has no keywords: only its title counts.
        {"connect", {false, false, true, false}},
        {"plan", {false, false, false, true}},
        {"n", {true, true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.run(c.query, 0).matches, c.matches) << c.query;
}

TEST(SettingsSearch, SelectionFollowsTheFirstMatchInDisplayOrder) {
    SearchPagesFixture f;
    // A keyword-only match moves the selection off a page that no longer matches.
    auto out = f.run("bell", 0);
    EXPECT_EQ(out.move_to, 1u);
    EXPECT_FALSE(out.no_match);
    // The selected page still matches: it stays.
    EXPECT_FALSE(f.run("n", 1).move_to.has_value());
    // Several pages match: the first in display order wins, not the lowest index.
    out = f.run("ne", 1);  // Terminal (0) by its keywords, Connections (2) by title
    EXPECT_EQ(out.matches, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(out.move_to, 2u);
}

TEST(SettingsSearch, NoMatchAndNoSearchField) {
    SearchPagesFixture f;
    auto out = f.run("  Zebra ", 0);
    EXPECT_TRUE(out.no_match);
    EXPECT_EQ(out.query, "zebra");
    EXPECT_EQ(out.matches, (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(out.move_to.has_value());
    EXPECT_EQ(no_match_message(f.texts.no_match_template, "Zebra"), "\"Zebra\"와 일치하는 설정이 없습니다.");

    // Without search texts the query is ignored: nothing dims, nothing moves.
    out = f.run("zebra", 0, false);
    EXPECT_EQ(out.query, "");
    EXPECT_FALSE(out.no_match);
    EXPECT_EQ(out.matches, (std::vector<bool>{true, true, true, true}));
}

TEST(SettingsSearch, NoMatchMessageFillsOnlyTheFirstPlaceholder) {
    EXPECT_EQ(no_match_message("No match for {} ({})", "a{}b"), "No match for a{}b ({})");
    EXPECT_EQ(no_match_message("Nothing found", "x"), "Nothing found");
}

TEST(SettingsSearch, QueryIsKeptPerWindow) {
    ui_toolkit::Context ctx;
    const auto one = ui_toolkit::Id::from("settings one");
    const auto two = ui_toolkit::Id::from("settings two");
    EXPECT_EQ(load_query(ctx, one), "");
    store_query(ctx, one, "Font");
    EXPECT_EQ(load_query(ctx, one), "Font");
    EXPECT_EQ(load_query(ctx, two), "");
    EXPECT_NE(query_id(one), search_id(one));
    remove_query(ctx, one);
    EXPECT_EQ(load_query(ctx, one), "");
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
