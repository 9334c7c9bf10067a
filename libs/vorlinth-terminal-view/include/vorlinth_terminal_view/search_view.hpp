#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/input.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_terminal/search.hpp"

namespace vorlinth_terminal_view {

using vorlinth_terminal::TerminalSearchState;

// Find (the command or Ctrl+Shift+F): the bar opens with its field focused.
void open_terminal_search(TerminalSearchState& search);

// FindSelection with a non-empty query: the query replaces the old one and
// the previous result is forgotten.
void search_for_selection(TerminalSearchState& search, std::string query);

// The bar's field changed its text: the count and end mark no longer hold.
void search_query_edited(TerminalSearchState& search);

// The bar's card: 377 × 36 points at the widget's top right.
ui_toolkit::Rect search_bar_box(ui_toolkit::Rect widget);

// The bar's result label: empty before a jump, "N lines" (with the end mark
// after a jump that found nothing further), or "none" in the warning colour.
struct SearchResultLabel {
    std::string text;
    bool warning = false;

    friend bool operator==(const SearchResultLabel&, const SearchResultLabel&) = default;
};
SearchResultLabel search_result_label(const TerminalSearchState& search, vorlinth_i18n::UiLanguage language);

enum class SearchStep : std::uint8_t { Down = 0, Up = 1, None = 2 };

struct SearchBarKeys {
    SearchStep step = SearchStep::None;
    bool close = false;
    // Enter was pressed: the field takes the focus again for the next one.
    bool refocus = false;

    friend bool operator==(const SearchBarKeys&, const SearchBarKeys&) = default;
};

// The keys of the bar's field, read while it has the focus or in the frame
// it lost it: Escape closes (over any Enter), Enter steps up, Shift+Enter
// down.
SearchBarKeys search_bar_keys(const std::vector<ui_toolkit::Event>& events);

}  // namespace vorlinth_terminal_view
