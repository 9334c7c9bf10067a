/*
 * Checks the context menu's entries for each state of the terminal, and how selected text is cut
 * down for a search or a snippet. Both are plain functions of their arguments, so no window or
 * screen is needed.
 */
#include "vorlinth_terminal_view/terminal_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

// Reduces the menu to its labels, so that one comparison covers both which entries are present and
// their order.
std::vector<std::string> menu_labels(bool has_selection, bool scrolled_back) {
    std::vector<std::string> labels;
    for (const auto& entry : terminal_context_menu_entries(has_selection, scrolled_back))
        labels.emplace_back(entry.label);
    return labels;
}

TEST(TerminalCommandsTest, ContextMenuEntriesFollowTheState) {
    using Labels = std::vector<std::string>;
    EXPECT_EQ(menu_labels(false, false), (Labels{"붙여넣기", "모두 선택", "검색…"}));
    EXPECT_EQ(menu_labels(false, true), (Labels{"붙여넣기", "모두 선택", "검색…", "맨 아래로"}));
    EXPECT_EQ(menu_labels(true, false),
              (Labels{"복사", "붙여넣기", "모두 선택", "검색…", "선택 내용 검색", "스니펫으로 등록"}));

    // With both flags set every entry is present, and its position equals its command's number.
    // The indexes below rely on that: 0 copies, 1 pastes and 3 searches.
    const auto all = terminal_context_menu_entries(true, true);
    ASSERT_EQ(all.size(), 7u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(all[i].command), i);
    EXPECT_EQ(all[0].shortcut, "Ctrl+Shift+C");
    EXPECT_EQ(all[1].shortcut, "Ctrl+V");
    EXPECT_EQ(all[3].shortcut, "Ctrl+Shift+F");
    EXPECT_EQ(all[3].icon, all[4].icon);
}

TEST(TerminalCommandsTest, SelectionTextForSearchAndSnippets) {
    struct Case {
        std::string selection;
        std::optional<std::string> query;
        std::optional<std::string> snippet;
    };
    // The query uses the first line alone, so "\nsecond" gives none although text follows. The
    // snippet trims both ends of the whole text and leaves the line break inside as it was.
    const std::vector<Case> cases{
        {"  grep -r foo\r\nsecond line\n", "grep -r foo", "grep -r foo\r\nsecond line"},
        {"\nsecond", std::nullopt, "second"},
        {" \t ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"한글 검색", "한글 검색", "한글 검색"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selection_search_query(c.selection), c.query) << c.selection;
        EXPECT_EQ(selection_snippet_text(c.selection), c.snippet) << c.selection;
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
