/*
 * Finds the first point where two screens differ and words it as a message, or returns nothing
 * when its checks agree. The order matters: the range of held lines is compared before the lines
 * are read, because the loop walks the first screen's numbers and uses them on both. Row stamps
 * come last, so a difference in cells is reported as such, with both cells described, and not just
 * as a changed stamp.
 */
#pragma once

// Compares two screens as far as anyone can read them; shared by the tests
// and the differential fuzz target.
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal::testing_helpers {

// Code points are written in decimal despite the "U+", joined by "+": "e" with an acute accent
// gives "U+101+769". A cell without characters gives a bare "U+".
inline std::string describe_cell(const Cell& c) {
    std::string out = "U+";
    for (std::size_t i = 0; i < c.text.count; ++i)
        out += std::to_string(static_cast<std::uint32_t>(c.text.chars[i])) + (i + 1 < c.text.count ? "+" : "");
    out += " fg " + std::to_string(c.fg.bits()) + " bg " + std::to_string(c.bg.bits());
    out += std::string(" bold ") + (c.bold ? "1" : "0") + " italic " + (c.italic ? "1" : "0") + " underline " +
           (c.underline ? "1" : "0") + " inverse " + (c.inverse ? "1" : "0") + " wide " + (c.wide ? "1" : "0") +
           " continuation " + (c.wide_continuation ? "1" : "0");
    return out;
}

// The first thing that differs: every line held (scrollback and grid) with
// its cells and wrap mark, the row stamps, the cursor and the screen's modes.
inline std::optional<std::string> first_difference(const TerminalScreen& a, const TerminalScreen& b) {
    if (a.cursor() != b.cursor())
        return "cursor (" + std::to_string(a.cursor().row) + ", " + std::to_string(a.cursor().col) + ") against (" +
               std::to_string(b.cursor().row) + ", " + std::to_string(b.cursor().col) + ")";
    if (a.alternate_screen() != b.alternate_screen()) return std::string("alternate screen");
    // The scroll offset has to agree as well, since the row stamps further down are read through
    // the view.
    if (a.first_line() != b.first_line() || a.end_line() != b.end_line() || a.scroll_offset() != b.scroll_offset())
        return "lines held " + std::to_string(a.first_line()) + ".." + std::to_string(a.end_line()) + " against " +
               std::to_string(b.first_line()) + ".." + std::to_string(b.end_line());
    std::vector<Cell> left;
    std::vector<Cell> right;
    for (std::uint64_t line = a.first_line(); line < a.end_line(); ++line) {
        // The two buffers are reused for each line, so they are emptied before the next read.
        left.clear();
        right.clear();
        a.read_line(line, left);
        b.read_line(line, right);
        for (std::size_t c = 0; c < std::max(left.size(), right.size()); ++c) {
            // Past the end of the shorter line a default Cell stands in, so lines of different
            // length count as equal when the extra cells are default ones.
            const Cell l = c < left.size() ? left[c] : Cell{};
            const Cell r = c < right.size() ? right[c] : Cell{};
            if (!(l == r))
                return "line " + std::to_string(line) + " column " + std::to_string(c) + ": " + describe_cell(l) +
                       " against " + describe_cell(r);
        }
        if (a.line_wrapped(line) != b.line_wrapped(line)) return "wrap mark of line " + std::to_string(line);
    }
    for (std::uint16_t r = 0; r < a.rows(); ++r)
        if (a.row_stamp(r) != b.row_stamp(r)) return "stamp of row " + std::to_string(r);
    return std::nullopt;
}

}  // namespace vorlinth_terminal::testing_helpers
