/*
 * Builds the terminal's context menu from a fixed table, filtered by whether text is selected and
 * whether the view is scrolled back, and turns selected text into a search query or a snippet. The
 * two text functions share one trimming helper, so a selection of nothing but blanks yields no
 * value rather than an empty string.
 */
#include "vorlinth_terminal_view/terminal_commands.hpp"

#include <array>

namespace vorlinth_terminal_view {
namespace {

using Icon = TerminalIcon;

enum class EntryShown : std::uint8_t { Always, WithSelection, WhenScrolledBack };

struct MenuRow {
    TerminalMenuEntry entry;
    EntryShown shown;
};

// Row order is menu order, since the filter walks the table from top to bottom.
constexpr std::array<MenuRow, 7> kTerminalMenuRows{{
    {{"복사", "Ctrl+Shift+C", Icon::Copy, TerminalCommand::Copy}, EntryShown::WithSelection},
    {{"붙여넣기", "Ctrl+V", Icon::Paste, TerminalCommand::Paste}, EntryShown::Always},
    {{"모두 선택", "", Icon::SelectAll, TerminalCommand::SelectAll}, EntryShown::Always},
    {{"검색…", "Ctrl+Shift+F", Icon::Search, TerminalCommand::Find}, EntryShown::Always},
    {{"선택 내용 검색", "", Icon::Search, TerminalCommand::FindSelection}, EntryShown::WithSelection},
    {{"스니펫으로 등록", "", Icon::Snippet, TerminalCommand::SaveAsSnippet}, EntryShown::WithSelection},
    {{"맨 아래로", "", Icon::ToBottom, TerminalCommand::ScrollToBottom}, EntryShown::WhenScrolledBack},
}};

constexpr std::string_view kSelectionSpace = " \t\r\n\v\f";

std::optional<std::string> trimmed_or_none(std::string_view text) {
    const auto first = text.find_first_not_of(kSelectionSpace);
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(kSelectionSpace);
    // Both positions are inclusive, hence the + 1: in "  ls " first is 2 and last is 3, so two
    // characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<TerminalMenuEntry> terminal_context_menu_entries(bool has_selection, bool scrolled_back) {
    std::vector<TerminalMenuEntry> entries;
    for (const MenuRow& row : kTerminalMenuRows) {
        const bool shown = row.shown == EntryShown::Always ||
                           (row.shown == EntryShown::WithSelection && has_selection) ||
                           (row.shown == EntryShown::WhenScrolledBack && scrolled_back);
        if (shown) entries.push_back(row.entry);
    }
    return entries;
}

std::optional<std::string> selection_search_query(std::string_view selection_text) {
    // Without a newline, find gives npos and substr takes the whole text. A selection that starts
    // with a newline has an empty first line and so gives no query.
    return trimmed_or_none(selection_text.substr(0, selection_text.find('\n')));
}

std::optional<std::string> selection_snippet_text(std::string_view selection_text) {
    return trimmed_or_none(selection_text);
}

}  // namespace vorlinth_terminal_view
