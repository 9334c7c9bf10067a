#include "vorlinth_terminal_view/selection_band.hpp"

#include <algorithm>

namespace vorlinth_terminal_view {

std::optional<ColumnSpan> selection_band(const vorlinth_terminal::SelectionRange& range, bool block, std::uint64_t line,
                                         std::span<const vorlinth_terminal::Cell> row, std::uint16_t cols) {
    if (cols == 0 || line < range.start.line || line > range.end.line) return std::nullopt;
    const auto last_col = static_cast<std::uint16_t>(cols - 1);
    std::uint16_t first = 0;
    std::uint16_t last = last_col;
    if (block) {
        first = range.start.col;
        last = range.end.col;
    } else {
        if (line == range.start.line) first = range.start.col;
        if (line == range.end.line) last = range.end.col;
    }
    last = std::min(last, last_col);
    // Ending on the first half of a wide character takes in its second column too.
    if (last < row.size() && row[last].wide && last < last_col) ++last;
    // Happens when the selection starts beyond the last column, for example at column 90 of 80.
    if (first > last) return std::nullopt;
    return ColumnSpan{first, last};
}

}  // namespace vorlinth_terminal_view
