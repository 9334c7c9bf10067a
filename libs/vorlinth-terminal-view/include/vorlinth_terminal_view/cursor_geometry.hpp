#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui_toolkit/geometry.hpp"

namespace vorlinth_terminal_view {

enum class CursorShape : std::uint8_t { Block = 0, Bar = 1, Underline = 2 };

// How the cursor is drawn: a filled or outlined box, or a filled bar.
struct CursorMark {
    enum class Kind : std::uint8_t { Fill, Outline, Bar };
    Kind kind = Kind::Fill;
    ui_toolkit::Rect rect;
    ui_toolkit::Color color;
    // A focused block draws its cell's text over it in opaque white.
    bool text_over = false;

    friend bool operator==(const CursorMark&, const CursorMark&) = default;
};

struct CursorPlacement {
    ui_toolkit::Vec2 text_min;
    float cell_width = 0;
    float cell_height = 0;
    std::uint16_t row = 0;
    std::uint16_t col = 0;
    bool wide = false;  // the cell under the cursor holds a wide character
};

// The cursor's cell box, two cells wide over a wide character.
ui_toolkit::Rect cursor_box(const CursorPlacement& placement);

// The cursor is drawn only on the live screen, when shown and on the grid.
bool cursor_visible(bool hidden, std::size_t scroll_offset, std::uint16_t row, std::uint16_t col, std::uint16_t rows,
                    std::uint16_t cols);

CursorMark cursor_mark(CursorShape shape, bool focused, ui_toolkit::Rect box, ui_toolkit::Color cursor);

// The input method's pre-edit box at the cursor's cell: one cell per ASCII
// character, two per other character.
ui_toolkit::Rect preedit_box(const CursorPlacement& placement, std::string_view preedit);

}  // namespace vorlinth_terminal_view
