#pragma once
#include <string>
#include <string_view>

#include "vorlinth_terminal/theme_catalogue.hpp"

// The match that filters the theme catalogue by a search text; the theme
// picker and `find_terminal_themes` share it.
namespace vorlinth_terminal {

// The three forms of a search text the match reads: trimmed and
// lower-cased, that with every space as "-", and its words joined with
// nothing between them.
struct ThemeQuery {
    std::string lower;
    std::string dashed;
    std::string compact;
};
ThemeQuery theme_query(std::string_view text);

// An empty query matches; else the lower-cased name holds `lower`, the id
// holds `dashed` or the source holds `compact`.
bool theme_entry_matches(const TerminalTheme& theme, const ThemeQuery& query);

}  // namespace vorlinth_terminal
