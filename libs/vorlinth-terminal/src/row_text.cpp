/*
 * Turns terminal cells into UTF-8 text. row_text drops the blanks at the end of its range,
 * row_text_with_blanks writes a space for each blank cell, and TerminalScreen::text_between joins
 * row_text's results line by line, with a newline only after a line that did not soft-wrap.
 */
#include "vorlinth_terminal/row_text.hpp"

#include <algorithm>
#include <vector>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

std::string row_text(std::span<const Cell> cells, std::size_t from, std::size_t width) {
    std::string out;
    std::size_t blanks = 0;
    const std::size_t end = std::min(cells.size(), from + width);
    for (std::size_t c = from; c < end; ++c) {
        const Cell& cell = cells[c];
        if (cell.wide_continuation) continue;
        if (cell.blank()) {
            ++blanks;
            continue;
        }
        // Blanks are held back until a later glyph shows they are not trailing: "a", two blanks,
        // "b", blank gives "a  b".
        out.append(blanks, ' ');
        blanks = 0;
        cell.text.append_utf8(out);
    }
    return out;
}

std::string row_text_with_blanks(std::span<const Cell> cells) {
    std::string out;
    for (const Cell& cell : cells) {
        if (cell.wide_continuation) continue;
        if (cell.blank())
            out.push_back(' ');
        else
            cell.text.append_utf8(out);
    }
    return out;
}

std::optional<std::string> TerminalScreen::text_between(LinePosition start, LinePosition end) const {
    const std::uint16_t width = cols();
    // A column equal to the width is accepted, because end.col is exclusive: columns 2 to 5 take
    // cells 2, 3 and 4.
    if (width < start.col || width < end.col || end < start) return std::nullopt;
    if (start.line < first_line() || end.line >= end_line()) return std::nullopt;
    std::string out;
    std::vector<Cell> cells;
    for (std::uint64_t line = start.line; line <= end.line; ++line) {
        read_line(line, cells);
        const std::size_t from = line == start.line ? start.col : 0;
        const std::size_t to = line == end.line ? end.col : width;
        out += row_text(cells, from, to > from ? to - from : 0);
        if (line != end.line && !line_wrapped(line)) out.push_back('\n');
    }
    return out;
}

}  // namespace vorlinth_terminal
