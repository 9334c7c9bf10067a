/*
 * Searches the text of the scrollback and the screen together, oldest line first, and scrolls the
 * view to the nearest matching line above or below its top. Line indexes count from first_line(),
 * so index 0 is the oldest line held.
 */
#include "vorlinth_terminal/search.hpp"

#include "vorlinth_terminal/row_text.hpp"

namespace vorlinth_terminal {

std::vector<std::string> collect_search_lines(const TerminalScreen& screen) {
    std::vector<std::string> lines;
    lines.reserve(screen.scrollback_len() + screen.rows());
    std::vector<Cell> cells;
    for (std::uint64_t line = screen.first_line(); line < screen.end_line(); ++line) {
        screen.read_line(line, cells);
        lines.push_back(row_text_with_blanks(cells));
    }
    return lines;
}

void search_jump(TerminalSearchState& search, TerminalScreen& screen, SearchDirection direction) {
    if (search.query.empty()) return;
    const std::size_t history = screen.scrollback_len();
    // With 100 scrollback lines and an offset of 30, the view's top is index 70. A match on that
    // line is no target, so repeated jumps move on.
    const std::size_t top = history - screen.scroll_offset();
    const std::vector<std::string> lines = collect_search_lines(screen);

    std::size_t matches = 0;
    std::optional<std::size_t> target;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (find_text_occurrences(lines[index], search.query).empty()) continue;
        ++matches;
        if (direction == SearchDirection::Older && index < top)
            target = index;  // the last one below top is the nearest
        else if (direction == SearchDirection::Newer && index > top && !target)
            target = index;
    }
    if (target) {
        // Target 40 of 100 scrollback lines gives offset 60; a target on the live screen gives 0.
        screen.set_scroll_offset(*target > history ? 0 : history - *target);
        search.at_end = false;
    } else {
        search.at_end = true;
    }
    search.match_lines = matches;
}

}  // namespace vorlinth_terminal
