/*
 * Checks the search bar's logic without drawing it: how opening, searching for a selection and
 * editing change the search state, which label that state yields, what the keys of a frame ask for
 * and where the bar sits. The match count is optional, and an empty one means that no result is
 * known for the current query.
 */
#include "vorlinth_terminal_view/search_view.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using vorlinth_i18n::UiLanguage;

TEST(SearchViewTest, OpeningFindSelectionAndEditing) {
    TerminalSearchState search;
    search.query = "old";
    search.match_lines = 4;
    search.at_end = true;
    open_terminal_search(search);
    // Opening asks for focus on the query and clears the end mark, but leaves query and count
    // alone.
    EXPECT_TRUE(search.open);
    EXPECT_TRUE(search.focus_query);
    EXPECT_FALSE(search.at_end);
    EXPECT_EQ(search.match_lines, 4u);  // Find keeps the last count
    EXPECT_EQ(search.query, "old");

    search_for_selection(search, "needle");
    EXPECT_EQ(search.query, "needle");
    // The count belonged to the old query, so replacing the text must drop it.
    EXPECT_FALSE(search.match_lines);

    search.match_lines = 2;
    search.at_end = true;
    // An edit makes both the count and the end mark stale.
    search_query_edited(search);
    EXPECT_FALSE(search.match_lines);
    EXPECT_FALSE(search.at_end);
}

TEST(SearchViewTest, ResultLabelByState) {
    struct Case {
        std::optional<std::size_t> lines;
        bool at_end;
        UiLanguage language;
        SearchResultLabel want;
    };
    // No count gives an empty label even with the end mark set, while a count of 0 gives the
    // "none" text and sets the label's flag.
    const std::vector<Case> cases{
        {std::nullopt, true, UiLanguage::Ko, {}},           {3, false, UiLanguage::Ko, {"3줄", false}},
        {3, true, UiLanguage::Ko, {"3줄 · 끝", false}},     {0, false, UiLanguage::Ko, {"없음", true}},
        {1, true, UiLanguage::En, {"1 line · end", false}}, {0, false, UiLanguage::En, {"None", true}},
    };
    for (const Case& c : cases) {
        TerminalSearchState search;
        search.match_lines = c.lines;
        search.at_end = c.at_end;
        EXPECT_EQ(search_result_label(search, c.language), c.want) << c.want.text;
    }
}

TEST(SearchViewTest, BarKeysEscapeWinsOverEnter) {
    struct Case {
        const char* name;
        std::vector<ui_toolkit::Event> events;
        SearchBarKeys want;
    };
    // Escape comes second in the mixed case, so the outcome can't depend on which key arrived
    // first: the step is dropped and the bar closes.
    const std::vector<Case> cases{
        {"Enter steps up", {KeyEvent{Key::Enter}}, {SearchStep::Up, false, true}},
        {"Shift+Enter steps down", {KeyEvent{Key::Enter, {.shift = true}}}, {SearchStep::Down, false, true}},
        {"Escape closes", {KeyEvent{Key::Escape}}, {SearchStep::None, true, false}},
        {"Escape wins over Enter", {KeyEvent{Key::Enter}, KeyEvent{Key::Escape}}, {SearchStep::None, true, false}},
        {"releases do nothing", {KeyEvent{Key::Enter, {}, false}}, {}},
        {"other keys do nothing", {KeyEvent{Key::A}, ui_toolkit::TextEvent{"a"}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search_bar_keys(c.events), c.want) << c.name;
}

TEST(SearchViewTest, BarSitsAtTheTopRight) {
    // The bar ends 12 points from the right edge (900 − 888) and starts 8 below the top (58 − 50).
    EXPECT_EQ(search_bar_box(ui_toolkit::Rect{{100, 50}, {900, 650}}), (ui_toolkit::Rect{{511, 58}, {888, 94}}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
