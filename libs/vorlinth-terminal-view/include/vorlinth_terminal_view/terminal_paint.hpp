#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/text.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"
#include "vorlinth_terminal_view/cursor_geometry.hpp"
#include "vorlinth_terminal_view/row_glyphs.hpp"

namespace ui_toolkit {
class Ui;
}

namespace vorlinth_terminal_view {

class DeferredRows;

// The columns of the link under the pointer, underlined in the cursor colour.
struct LinkUnderline {
    std::uint16_t row = 0;
    std::uint16_t first_col = 0;
    std::uint16_t last_col = 0;
};

// What painting the visible rows needs besides the screen.
struct RowPaintSetup {
    ui_toolkit::GridFont font{};
    float cell_width = 1;
    float cell_height = 1;
    ui_toolkit::Rect text{};
    const vorlinth_terminal::TerminalColors* colors = nullptr;
    GlyphOptions glyphs{};
    const vorlinth_terminal::TerminalSelection* selection = nullptr;
    bool glow = false;
    std::optional<LinkUnderline> link{};
};

// A row's glyph entries as a grid row: one cell per column (the right half of
// a wide character an empty placeholder), every glyph on its column, glyphs
// of one colour and face drawn as one run.
ui_toolkit::GridRowJob grid_row_of(const std::vector<GlyphEntry>& entries, std::uint16_t cols,
                                   const RowPaintSetup& setup);

// The same row in the glow colour, without backgrounds and underlines.
ui_toolkit::GridRowJob glow_row_of(const ui_toolkit::GridRowJob& row);

// A row's text laid out: the row itself and, with the glow effect, the row
// in the glow colour (drawn twice, shifted left and right, under it).
struct RowText {
    std::shared_ptr<const ui_toolkit::Galley> glow{};
    std::shared_ptr<const ui_toolkit::Galley> text{};
};
RowText lay_out_row_text(ui_toolkit::Ui& ui, const std::vector<vorlinth_terminal::Cell>& cells, std::uint16_t cols,
                         const RowPaintSetup& setup);

// The places of a row's text in the draw list, kept while the text is laid
// out later (see `DeferredRows`).
struct RowTextSlots {
    std::size_t glow_left = 0;
    std::size_t glow_right = 0;
    std::size_t text = 0;
};
RowTextSlots reserve_row_text(ui_toolkit::Painter& painter, bool glow);
// Fills the places as painting the text at row top `y` would have.
// `text_color` is the painter's colour of text without one of its own.
void place_row_text(ui_toolkit::Painter& painter, const RowTextSlots& slots, const RowText& text, float y,
                    const RowPaintSetup& setup, ui_toolkit::Color text_color);

// Backgrounds, the selection band, glyphs (with their glow) and the link
// underline of every visible row, top row first. With `later` deferring rows
// for this `Ui`, the glyphs are left to it (copies of the rows' cells) and
// only their places are kept.
void paint_terminal_rows(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const vorlinth_terminal::TerminalScreen& screen,
                         const RowPaintSetup& setup, DeferredRows* later = nullptr);

// The cursor in its shape; a focused block shows its cell's text over it in
// opaque white.
void paint_terminal_cursor(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const CursorMark& mark,
                           const std::string& cell_text, const RowPaintSetup& setup);

// The input method's pre-edit over its box at the cursor's cell.
void paint_terminal_preedit(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, ui_toolkit::Rect box,
                            const std::string& preedit, const RowPaintSetup& setup);

// The crt effect's scan lines and dark frame over the text area.
void paint_crt_overlay(ui_toolkit::Painter& painter, ui_toolkit::Rect text, double time);

}  // namespace vorlinth_terminal_view
