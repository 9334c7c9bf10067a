/*
 * Holds the state changes of the search bar along with its box, its result label and its keys. An
 * empty match_lines means no count is known for the query; replacing or editing the query empties
 * it, so the label never shows the count of an earlier one.
 */
#include "vorlinth_terminal_view/search_view.hpp"

#include <utility>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_terminal_view {

void open_terminal_search(TerminalSearchState& search) {
    search.open = true;
    search.focus_query = true;
    search.at_end = false;
}

void search_for_selection(TerminalSearchState& search, std::string query) {
    search.query = std::move(query);
    search.match_lines.reset();
    open_terminal_search(search);
}

void search_query_edited(TerminalSearchState& search) {
    search.at_end = false;
    search.match_lines.reset();
}

// The box is 377 wide and 36 high and ends 44 below the widget's top, which leaves a gap of 8
// above the scroll indicator's place at 52.
ui_toolkit::Rect search_bar_box(ui_toolkit::Rect widget) {
    return ui_toolkit::Rect{{widget.max.x - 389, widget.min.y + 8}, {widget.max.x - 12, widget.min.y + 44}};
}

SearchResultLabel search_result_label(const TerminalSearchState& search, vorlinth_i18n::UiLanguage language) {
    // No count gives an empty label, while a count of zero gives a text with the flag set.
    if (!search.match_lines) return {};
    if (*search.match_lines == 0) return {std::string(vorlinth_i18n::translate(language, "없음")), true};
    return {vorlinth_i18n::translate_fmt(language, search.at_end ? "{0}줄 · 끝" : "{0}줄", *search.match_lines), false};
}

SearchBarKeys search_bar_keys(const std::vector<ui_toolkit::Event>& events) {
    SearchBarKeys keys;
    for (const ui_toolkit::Event& event : events) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        if (!key || !key->pressed) continue;
        if (key->key == ui_toolkit::Key::Escape) {
            keys.close = true;
        } else if (key->key == ui_toolkit::Key::Enter) {
            // Enter steps up and Shift+Enter steps down; with several presses in one batch the
            // last one decides.
            keys.step = key->modifiers.shift ? SearchStep::Down : SearchStep::Up;
            keys.refocus = true;
        }
    }
    // Escape wins over an Enter in the same batch whichever came first, so a closing bar neither
    // steps nor takes the focus back.
    if (keys.close) {
        keys.step = SearchStep::None;
        keys.refocus = false;
    }
    return keys;
}

}  // namespace vorlinth_terminal_view
