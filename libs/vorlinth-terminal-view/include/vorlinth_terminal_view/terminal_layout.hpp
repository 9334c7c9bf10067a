#pragma once

#include <cstdint>

#include "ui_toolkit/geometry.hpp"

namespace vorlinth_terminal_view {

inline constexpr float kMinTerminalFontSize = 9.0f;
inline constexpr float kMaxTerminalFontSize = 22.0f;
inline constexpr std::uint16_t kMinGridCells = 2;
inline constexpr std::uint16_t kMaxGridCells = 500;

// The font size the grid is drawn at: 9 to 22 points.
float terminal_font_size(float requested);

// The widget's rectangle less its margins: 8 points left and right, 6 top
// and bottom.
ui_toolkit::Rect terminal_text_area(ui_toolkit::Rect widget);

struct GridSize {
    std::uint16_t rows = 0;
    std::uint16_t cols = 0;

    friend bool operator==(GridSize, GridSize) = default;
};

// How many whole cells fit the text area, 2 to 500 each way (a cell size
// below one point counts as one point).
GridSize terminal_grid_size(ui_toolkit::Vec2 text_size, float cell_width, float cell_height);

struct GridCell {
    std::uint16_t row = 0;
    std::uint16_t col = 0;

    friend bool operator==(GridCell, GridCell) = default;
};

// The cell under a point, clamped onto the grid.
GridCell terminal_cell_at(ui_toolkit::Vec2 point, ui_toolkit::Vec2 text_min, float cell_width, float cell_height,
                          GridSize grid);

}  // namespace vorlinth_terminal_view
