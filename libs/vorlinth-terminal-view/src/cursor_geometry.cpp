/*
 * Works out where the cursor and the input method's pre-edit go, in points, from a cell position
 * and the cell size. Both boxes start at the same cell corner; the mark's shape and fading then
 * depend on the cursor style and focus. Nothing is painted here.
 */
#include "vorlinth_terminal_view/cursor_geometry.hpp"

#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal_view {
namespace {

ui_toolkit::Vec2 cursor_cell_origin(const CursorPlacement& p) {
    return {p.text_min.x + static_cast<float>(p.col) * p.cell_width,
            p.text_min.y + static_cast<float>(p.row) * p.cell_height};
}

}  // namespace

ui_toolkit::Rect cursor_box(const CursorPlacement& placement) {
    const float width = placement.cell_width * (placement.wide ? 2.0f : 1.0f);
    return ui_toolkit::Rect::from_min_size(cursor_cell_origin(placement), {width, placement.cell_height});
}

bool cursor_visible(bool hidden, std::size_t scroll_offset, std::uint16_t row, std::uint16_t col, std::uint16_t rows,
                    std::uint16_t cols) {
    // Scrolled back, the cursor's row is not at its live place in the view. The bounds also reject
    // a position outside the grid.
    return !hidden && scroll_offset == 0 && row < rows && col < cols;
}

CursorMark cursor_mark(CursorShape shape, bool focused, ui_toolkit::Rect box, ui_toolkit::Color cursor) {
    using Kind = CursorMark::Kind;
    switch (shape) {
        case CursorShape::Block:
            // Faded so that the cell stays visible through the fill; the true flag is set for this
            // case alone.
            if (focused) return {Kind::Fill, box, cursor.faded(0.55f), true};
            return {Kind::Outline, box, cursor.faded(0.70f), false};
        case CursorShape::Bar:
            return {Kind::Bar, {box.min, {box.min.x + 2, box.max.y}}, focused ? cursor : cursor.faded(0.5f), false};
        case CursorShape::Underline:
            return {Kind::Bar, {{box.min.x, box.max.y - 2}, box.max}, focused ? cursor : cursor.faded(0.5f), false};
    }
    return {Kind::Fill, box, cursor, false};
}

ui_toolkit::Rect preedit_box(const CursorPlacement& placement, std::string_view preedit) {
    std::size_t cells = 0;
    for (std::size_t i = 0; i < preedit.size();) {
        const auto step = vorlinth_domain::next_utf8(preedit, i);
        // Every character outside ASCII counts as two cells, narrow ones too: "aé" takes three.
        cells += step.valid && step.scalar < 0x80 ? 1 : 2;
        i += step.length;
    }
    return ui_toolkit::Rect::from_min_size(cursor_cell_origin(placement),
                                           {static_cast<float>(cells) * placement.cell_width, placement.cell_height});
}

}  // namespace vorlinth_terminal_view
