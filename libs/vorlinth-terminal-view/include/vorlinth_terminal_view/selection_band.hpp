#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "vorlinth_terminal/cell.hpp"
#include "vorlinth_terminal/selection.hpp"

namespace vorlinth_terminal_view {

struct ColumnSpan {
    std::uint16_t first = 0;
    std::uint16_t last = 0;  // inclusive

    friend bool operator==(ColumnSpan, ColumnSpan) = default;
};

// The columns of `line` the selection highlights: a linear selection from its
// start column on its first line to its end column on its last (whole rows
// between), a block the same columns on every line. A wide character at the
// band's end is highlighted whole.
std::optional<ColumnSpan> selection_band(const vorlinth_terminal::SelectionRange& range, bool block, std::uint64_t line,
                                         std::span<const vorlinth_terminal::Cell> row, std::uint16_t cols);

}  // namespace vorlinth_terminal_view
