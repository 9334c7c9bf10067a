/*
 * Converts between pixels and terminal cells: the area left for text inside the widget, the grid
 * that fits it and the cell under a point. Cell sizes below 1 count as 1, so a zero size cannot
 * cause a division by zero.
 */
#include "vorlinth_terminal_view/terminal_layout.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_terminal_view {
namespace {

// floor(length / cell), first limited to what a u16 holds, then to the
// grid's bounds. NaN and negative sizes give the smallest grid.
std::uint16_t cells_across(float length, float cell, std::uint16_t at_least, std::uint16_t at_most) {
    // The order of the arguments matters: std::max(1.0, NaN) gives 1.0 because the comparison
    // fails, while the reverse order would let NaN through.
    const double count = std::floor(static_cast<double>(length) / std::max(1.0, static_cast<double>(cell)));
    const double limited = std::isnan(count) ? 0.0 : std::clamp(count, 0.0, 65535.0);
    return std::clamp(static_cast<std::uint16_t>(limited), at_least, at_most);
}

}  // namespace

float terminal_font_size(float requested) {
    // std::clamp would return NaN unchanged, since both of its comparisons fail.
    if (std::isnan(requested)) return kMinTerminalFontSize;
    return std::clamp(requested, kMinTerminalFontSize, kMaxTerminalFontSize);
}

ui_toolkit::Rect terminal_text_area(ui_toolkit::Rect widget) {
    return ui_toolkit::Rect{{widget.min.x + 8, widget.min.y + 6}, {widget.max.x - 8, widget.max.y - 6}};
}

GridSize terminal_grid_size(ui_toolkit::Vec2 text_size, float cell_width, float cell_height) {
    return GridSize{cells_across(text_size.y, cell_height, kMinGridCells, kMaxGridCells),
                    cells_across(text_size.x, cell_width, kMinGridCells, kMaxGridCells)};
}

GridCell terminal_cell_at(ui_toolkit::Vec2 point, ui_toolkit::Vec2 text_min, float cell_width, float cell_height,
                          GridSize grid) {
    const auto index = [](float offset, float cell, std::uint16_t count) {
        const double at = std::floor(static_cast<double>(offset) / std::max(1.0, static_cast<double>(cell)));
        // Points outside the grid snap to its edge: with 80 columns of 8 pixels, an offset of 700
        // gives 87, limited to 79. An empty grid needs its own case because an upper bound of -1
        // would lie below the lower one.
        const double last = count == 0 ? 0.0 : count - 1.0;
        return static_cast<std::uint16_t>(std::isnan(at) ? 0.0 : std::clamp(at, 0.0, last));
    };
    return GridCell{index(point.y - text_min.y, cell_height, grid.rows),
                    index(point.x - text_min.x, cell_width, grid.cols)};
}

}  // namespace vorlinth_terminal_view
