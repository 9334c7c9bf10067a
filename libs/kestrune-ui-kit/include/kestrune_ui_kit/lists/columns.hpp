#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui_toolkit/text.hpp"

namespace kestrune_ui_kit {

// A table column's description.
struct TableColumn {
    std::string title{};
    float min_width = 40;
    float max_width = 1e9f;
    float default_width = 100;
    // Fixed layout: a column with a hide priority is hidden when the width
    // left for the first column falls below this.
    float hide_threshold = 0;
    float gap = 0;    // space before the column; 0 for the first
    float inset = 6;  // text inset inside the cell
    std::optional<ui_toolkit::TextAlign> header_align{};
    ui_toolkit::TextAlign align = ui_toolkit::TextAlign::Left;
    std::optional<std::uint8_t> hide_priority{};
    bool sortable = true;
    bool default_ascending = true;
    // Carried for the owner; neither the layout nor the table view reads it.
    bool owner_flag = false;
    // Listed in the header's column menu, which shows and hides it.
    bool hideable = false;
};

// A remembered column width; a hidden column takes no space.
struct ColumnWidth {
    float width = 0;
    bool visible = true;
    friend bool operator==(const ColumnWidth&, const ColumnWidth&) = default;
};

// Where a column sits, relative to the start of the columns; width 0 when hidden.
struct ColumnSlot {
    float x = 0;
    float width = 0;
    friend bool operator==(const ColumnSlot&, const ColumnSlot&) = default;
};

// Fixed layout: the first column takes what the others leave (at least its
// minimum), columns with a hide priority give way when that gets too small.
// Stretch layout: every column takes its remembered or default width, clamped.
// `allowance` is added to the available width of the fixed layout.
std::vector<ColumnSlot> layout_columns(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths,
                                       float available, bool stretch, float allowance = 0);

// The stretch layout's draggable edge of column `index`: the middle of the gap
// before the next visible column, or of the column's own gap when none
// follows. Returns (edge, right end).
std::pair<float, float> edge_x(std::span<const TableColumn> columns, std::span<const ColumnSlot> slots,
                               std::size_t index);

// The widths of columns [begin, end): 0 for column 0, the stored width of a
// stored column (0 when hidden), the default width beyond the stored ones.
std::vector<float> column_widths(std::span<const TableColumn> columns, std::span<const ColumnWidth> widths,
                                 std::size_t begin, std::size_t end);

}  // namespace kestrune_ui_kit
