/*
 * Applies the mouse and copy gestures to a TerminalSelection and returns the text to copy, or
 * nothing when there is none or copying on select is off. The range is what stays selected, and
 * each path that leaves a finished range behind also resets drag_anchor, so later pointer moves do
 * not find a drag still open.
 */
#include "vorlinth_terminal_view/selection_actions.hpp"

#include <string_view>
#include <utility>

#include "vorlinth_terminal/links.hpp"

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::TerminalSelection;

// Text made only of whitespace counts as nothing, so selecting blank cells does not replace what
// the user copied before.
bool has_visible_text(const std::optional<std::string>& text) {
    return text && text->find_first_not_of(" \t\r\n\v\f") != std::string::npos;
}

}  // namespace

std::optional<std::string> finish_selection_drag(TerminalSelection& selection,
                                                 const vorlinth_terminal::TerminalScreen& screen, bool copy_on_select) {
    // Reset ahead of the early returns, so the drag ends even when it selected nothing.
    selection.drag_anchor.reset();
    if (!selection.range) return std::nullopt;
    auto text = vorlinth_terminal::selection_text(selection, screen);
    if (!has_visible_text(text)) {
        // A drag over blank cells alone leaves no selection; otherwise the range stays, whether or
        // not its text is returned.
        selection.range.reset();
        return std::nullopt;
    }
    return copy_on_select ? std::move(text) : std::nullopt;
}

std::optional<std::string> take_selection_for_copy(TerminalSelection& selection,
                                                   const vorlinth_terminal::TerminalScreen& screen) {
    // The text has to be read before the selection is cleared. The clearing happens even if the
    // text turns out blank and nothing is returned.
    auto text = vorlinth_terminal::selection_text(selection, screen);
    vorlinth_terminal::clear_selection(selection);
    return has_visible_text(text) ? std::move(text) : std::nullopt;
}

std::optional<std::string> extend_selection_by_click(TerminalSelection& selection,
                                                     const vorlinth_terminal::TerminalScreen& screen,
                                                     vorlinth_terminal::LinePosition cell, bool block,
                                                     bool copy_on_select) {
    vorlinth_terminal::selection_begin(selection, cell.line, cell.col, true, block);
    selection.drag_anchor.reset();
    // The extended range stays in place either way; this setting only decides whether its text is
    // handed back.
    if (!copy_on_select) return std::nullopt;
    auto text = vorlinth_terminal::selection_text(selection, screen);
    return has_visible_text(text) ? std::move(text) : std::nullopt;
}

std::optional<std::string> click_selection(TerminalSelection& selection,
                                           const vorlinth_terminal::TerminalScreen& screen, std::uint16_t row,
                                           std::uint16_t col, bool double_click, bool copy_on_select) {
    const vorlinth_terminal::LinePosition cell = vorlinth_terminal::cell_under_pointer(screen, row, col);
    vorlinth_terminal::clear_selection(selection);
    // Set after the clear so that it survives it; a single click ends here with an anchor for a
    // later extension and no text.
    selection.anchor = cell;
    if (!double_click) return std::nullopt;
    const auto word = vorlinth_terminal::word_at_cell(screen, row, cell.col, screen.cols());
    if (!word) return std::nullopt;
    const std::uint64_t top = screen.top_visible_line();
    vorlinth_terminal::selection_begin(selection, top + word->start_row, word->start_col, false, false);
    vorlinth_terminal::selection_extend(selection, top + word->end_row, word->end_col);
    selection.drag_anchor.reset();
    if (!copy_on_select) return std::nullopt;
    return vorlinth_terminal::selection_text(selection, screen);
}

}  // namespace vorlinth_terminal_view
