/*
 * Keeps a selection as line numbers counted through the scrollback rather than as screen rows.
 * Beginning a selection sets the anchor, each extension rebuilds the range from it, and refreshing
 * drops the selection once the screen no longer bears it out. Both ends of a range are inclusive.
 */
#include "vorlinth_terminal/selection.hpp"

#include <algorithm>

namespace vorlinth_terminal {

// A block sorts lines and columns separately: corners (5, 10) and (8, 3) become (5, 3) to (8, 10).
// Otherwise the two positions are only put in order, columns untouched.
SelectionRange normalize_selection(LinePosition p, LinePosition q, bool block) {
    if (block)
        return {{std::min(p.line, q.line), std::min(p.col, q.col)}, {std::max(p.line, q.line), std::max(p.col, q.col)}};
    return q < p ? SelectionRange{q, p} : SelectionRange{p, q};
}

void selection_begin(TerminalSelection& selection, std::uint64_t line, std::uint16_t col, bool extend, bool block) {
    // Extending keeps the existing anchor, and an existing range also keeps its block mode.
    if (extend && selection.anchor) {
        if (!selection.range) selection.block = block;
    } else if (extend && selection.range) {
        // Without an anchor, the range's start takes over as the fixed end.
        selection.anchor = selection.range->start;
    } else {
        if (!extend) selection.range.reset();
        selection.anchor = LinePosition{line, col};
        selection.block = block;
    }
    selection.drag_anchor = selection.anchor;
    selection.range = normalize_selection(*selection.anchor, {line, col}, selection.block);
    // The stored text belonged to the previous range; left in place, refresh_selection would
    // compare it with the new one and drop the selection.
    selection.text.reset();
}

void selection_extend(TerminalSelection& selection, std::uint64_t line, std::uint16_t col) {
    const std::optional<LinePosition> base = selection.drag_anchor ? selection.drag_anchor : selection.anchor;
    if (!base) return;
    selection.range = normalize_selection(*base, {line, col}, selection.block);
    selection.text.reset();
}

std::optional<std::string> selection_text(const TerminalSelection& selection, const TerminalScreen& screen) {
    if (!selection.range) return std::nullopt;
    const SelectionRange& range = *selection.range;
    // Turns the inclusive end column into an exclusive one; the cap keeps 0xFFFF from wrapping to
    // 0.
    const auto past = [](std::uint16_t col) { return static_cast<std::uint16_t>(std::min<int>(col + 1, 0xFFFF)); };
    if (!selection.block) return screen.text_between(range.start, {range.end.line, past(range.end.col)});
    std::string out;
    for (std::uint64_t line = range.start.line; line <= range.end.line; ++line) {
        const auto piece = screen.text_between({line, range.start.col}, {line, past(range.end.col)});
        // One unreadable line voids the whole block rather than leaving a gap.
        if (!piece) return std::nullopt;
        if (line != range.start.line) out.push_back('\n');
        out += *piece;
    }
    return out;
}

void clear_selection(TerminalSelection& selection) {
    selection = TerminalSelection{};
}

// With no stored text, it only checks that the range can still be read. The width and screen are
// recorded after clearing, which resets them, so the next call compares against the current ones.
void refresh_selection(TerminalSelection& selection, const TerminalScreen& screen) {
    bool drop = selection.cols != screen.cols() || selection.alternate != screen.alternate_screen();
    if (!drop && selection.range) {
        const auto current = selection_text(selection, screen);
        drop = !current || (selection.text && *selection.text != *current);
    }
    if (drop) clear_selection(selection);
    selection.cols = screen.cols();
    selection.alternate = screen.alternate_screen();
}

LinePosition cell_under_pointer(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col) {
    row = std::min<std::uint16_t>(row, screen.rows() - 1);
    col = std::min<std::uint16_t>(col, screen.cols() - 1);
    // The second half of a wide character counts as its first cell.
    if (col > 0 && screen.cell(row, col).wide_continuation) --col;
    return {screen.top_visible_line() + row, col};
}

SelectionRange visible_screen_range(const TerminalScreen& screen) {
    const std::uint64_t top = screen.top_visible_line();
    return {{top, 0}, {top + screen.rows() - 1, static_cast<std::uint16_t>(screen.cols() - 1)}};
}

}  // namespace vorlinth_terminal
