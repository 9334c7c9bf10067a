/*
 * Paints the terminal's rows with their backgrounds, selection, text and link underline, and
 * through separate calls the cursor, the input-method text and a CRT effect. Row text is laid out
 * at once or, when a DeferredRows accepts it, left for later: paint_terminal_rows then only
 * reserves places in the paint list, and place_row_text fills them when the text is ready.
 * Reserving keeps the drawing order, so late text still lies above its own background. The
 * geometry, colours and font come from one RowPaintSetup, which keeps the layers aligned.
 */
#include "vorlinth_terminal_view/terminal_paint.hpp"

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"
#include "vorlinth_terminal_view/deferred_rows.hpp"
#include "vorlinth_terminal_view/effect_geometry.hpp"
#include "vorlinth_terminal_view/selection_band.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// A column one past the last is valid too and gives the right edge of the row.
float column_x(const RowPaintSetup& setup, std::size_t col) {
    return setup.text.min.x + static_cast<float>(col) * setup.cell_width;
}

void paint_row_backgrounds(ui_toolkit::Painter& painter, const std::vector<vorlinth_terminal::Cell>& cells, float y,
                           const RowPaintSetup& setup) {
    // A run's last column is inclusive, so its right edge is the left edge of the next column:
    // with 8-pixel cells, a run from 2 to 4 covers 16 to 40 from the text's left edge.
    for (const BackgroundRun& run : background_runs(cells, cells.size(), *setup.colors)) {
        painter.rect({{column_x(setup, run.first), y}, {column_x(setup, run.last + 1), y + setup.cell_height}}, 0,
                     to_ui_color(run.color));
    }
}

void paint_selection_band(ui_toolkit::Painter& painter, const std::vector<vorlinth_terminal::Cell>& cells,
                          std::uint64_t line, float y, const RowPaintSetup& setup) {
    if (!setup.selection || !setup.selection->range) return;
    const auto band = selection_band(*setup.selection->range, setup.selection->block, line, cells,
                                     static_cast<std::uint16_t>(cells.size()));
    if (!band) return;
    // A theme without a selection colour gets a faded cursor colour instead.
    const Color color = setup.colors->selection ? to_ui_color(*setup.colors->selection)
                                                : to_ui_color(setup.colors->cursor).faded(0.35f);
    painter.rect({{column_x(setup, band->first), y}, {column_x(setup, band->last + 1u), y + setup.cell_height}}, 0,
                 color);
}

}  // namespace

// Gives a job of exactly cols cells: surplus entries are dropped and a short row is padded with
// default cells. A wide glyph takes its own cell and an empty one of width 0, which keeps
// positions equal to columns: a narrow, a wide and a narrow glyph fill cells 0, 1 to 2, and 3.
ui_toolkit::GridRowJob grid_row_of(const std::vector<GlyphEntry>& entries, std::uint16_t cols,
                                   const RowPaintSetup& setup) {
    ui_toolkit::GridRowJob job{.font = setup.font, .cell_width = setup.cell_width, .cell_height = setup.cell_height};
    job.cells.reserve(cols);
    for (const GlyphEntry& entry : entries) {
        if (job.cells.size() >= cols) break;
        ui_toolkit::CellStyle style{.color = entry.format.color,
                                    .background = entry.format.background,
                                    .italic = entry.format.italic,
                                    .underline = entry.format.underline};
        // A blank becomes an empty string, while its style still carries the background and
        // underline.
        job.cells.push_back({entry.text == " " ? std::string() : entry.text, entry.width, style});
        // A wide glyph in the last column gets no second cell, as that would exceed cols.
        if (entry.width == 2 && job.cells.size() < cols) job.cells.push_back({std::string(), 0, style});
    }
    job.cells.resize(cols);
    return job;
}

ui_toolkit::GridRowJob glow_row_of(const ui_toolkit::GridRowJob& row) {
    ui_toolkit::GridRowJob glow = row;
    // The style is built anew, not edited, which drops the background and underline so that only
    // the glyphs glow.
    for (ui_toolkit::GridCell& cell : glow.cells)
        cell.style = {.color = glow_color(cell.style.color), .italic = cell.style.italic};
    return glow;
}

RowText lay_out_row_text(ui_toolkit::Ui& ui, const std::vector<vorlinth_terminal::Cell>& cells, std::uint16_t cols,
                         const RowPaintSetup& setup) {
    const ui_toolkit::GridRowJob row = grid_row_of(row_glyph_entries(cells, cols, *setup.colors, setup.glyphs), cols,
                                                   setup);
    RowText text;
    // Without the effect the glow stays null, and that null is what the painting code tests.
    if (setup.glow) text.glow = ui.layout_grid_row(glow_row_of(row));
    text.text = ui.layout_grid_row(row);
    return text;
}

// Reserves the glow places first so that the sharp text lies over both halos, as in the direct
// path of paint_terminal_rows. The glow slots are set only when glow is true, so a RowText with a
// glow must go only to slots reserved with one.
RowTextSlots reserve_row_text(ui_toolkit::Painter& painter, bool glow) {
    RowTextSlots slots;
    if (glow) {
        slots.glow_left = painter.reserve();
        slots.glow_right = painter.reserve();
    }
    slots.text = painter.reserve();
    return slots;
}

// The text place is reserved after the glow places, so checking it alone covers them too.
void place_row_text(ui_toolkit::Painter& painter, const RowTextSlots& slots, const RowText& text, float y,
                    const RowPaintSetup& setup, Color text_color) {
    // A place cut from the list since (a content-sized area's first pass
    // drops what it painted) is left alone.
    if (slots.text >= painter.size()) return;
    // As `Painter::text` makes them.
    const auto shape = [&](float x, std::shared_ptr<const ui_toolkit::Galley> galley) {
        return ui_toolkit::TextShape{{x, y}, std::move(galley), painter.opacity(), text_color};
    };
    if (text.glow) {
        painter.replace(slots.glow_left, shape(setup.text.min.x - kGlowShift, text.glow));
        painter.replace(slots.glow_right, shape(setup.text.min.x + kGlowShift, text.glow));
    }
    painter.replace(slots.text, shape(setup.text.min.x, text.text));
}

void paint_terminal_rows(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const vorlinth_terminal::TerminalScreen& screen,
                         const RowPaintSetup& setup, DeferredRows* later) {
    // From here on a null pointer means painting directly, whether no queue was passed or it
    // declined.
    if (later && !later->defers(ui)) later = nullptr;
    // Points into the queue's own storage and must stay valid for the whole loop, during which no
    // other widget is added.
    DeferredRows::Widget* waiting = later ? &later->add_widget(painter, setup, screen.cols()) : nullptr;
    std::vector<vorlinth_terminal::Cell> cells;
    const std::uint16_t rows = screen.rows();
    const std::uint16_t cols = screen.cols();
    const std::uint64_t top_line = screen.top_visible_line();
    const Color cursor = to_ui_color(setup.colors->cursor);
    for (std::uint16_t r = 0; r < rows; ++r) {
        const float y = setup.text.min.y + static_cast<float>(r) * setup.cell_height;
        // The previous row's buffer was moved into the queue, so a new one is needed. The direct
        // path reuses a single vector.
        if (waiting) cells = later->take_cells();
        screen.read_row(r, cells);
        paint_row_backgrounds(painter, cells, y, setup);
        paint_selection_band(painter, cells, top_line + r, y, setup);
        if (waiting) {
            // The move gives the cells away, so the backgrounds and the selection band, which read
            // them, must be painted before it.
            waiting->rows.push_back({.y = y, .slots = reserve_row_text(painter, setup.glow), .cells = std::move(cells)});
        } else {
            const RowText text = lay_out_row_text(ui, cells, cols, setup);
            if (text.glow) {
                painter.text({setup.text.min.x - kGlowShift, y}, text.glow);
                painter.text({setup.text.min.x + kGlowShift, y}, text.glow);
            }
            painter.text({setup.text.min.x, y}, text.text);
        }
        if (setup.link && setup.link->row == r) {
            // Raised by 1.5 so that the stroke of width 1 stays inside the row.
            const float line_y = y + setup.cell_height - 1.5f;
            painter.line({column_x(setup, setup.link->first_col), line_y},
                         {column_x(setup, setup.link->last_col + 1u), line_y}, {1, cursor});
        }
    }
}

void paint_terminal_cursor(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const CursorMark& mark,
                           const std::string& cell_text, const RowPaintSetup& setup) {
    switch (mark.kind) {
        case CursorMark::Kind::Fill:
        case CursorMark::Kind::Bar:
            painter.rect(mark.rect, 0, mark.color);
            break;
        case CursorMark::Kind::Outline:
            painter.rect(mark.rect, 0, Color::transparent(),
                         {1, mark.color, ui_toolkit::StrokeKind::Inside});
            break;
    }
    // The character is laid out again here because a filled cursor has just covered it.
    if (!mark.text_over || cell_text.empty()) return;
    // Halfway between one and two cells tells the widths apart despite rounding: with 8-pixel
    // cells the limit is 12, so 16 is wide and 8 is not.
    const bool wide = mark.rect.width() > setup.cell_width * 1.5f;
    ui_toolkit::GridRowJob job{.font = setup.font, .cell_width = setup.cell_width, .cell_height = setup.cell_height};
    job.cells.push_back({cell_text, static_cast<std::uint8_t>(wide ? 2 : 1), {.color = Color::rgb(255, 255, 255)}});
    if (wide) job.cells.push_back({std::string(), 0, {.color = Color::rgb(255, 255, 255)}});
    painter.text(mark.rect.min, ui.layout_grid_row(job));
}

void paint_terminal_preedit(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, Rect box, const std::string& preedit,
                            const RowPaintSetup& setup) {
    if (preedit.empty()) return;
    // Hides the cells already painted beneath the composition.
    painter.rect(box, 0, to_ui_color(setup.colors->background));
    const ui_toolkit::TextFormat format{.family = setup.font.family,
                                        .size = setup.font.size,
                                        .color = to_ui_color(setup.colors->foreground)};
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(preedit, format);
    // Keeps the composition on one line. Text wider than the box sticks out evenly: 60 in a box of
    // 40 starts 10 to its left.
    job.wrap = false;
    const auto galley = ui.layout(job);
    painter.text({box.min.x + (box.width() - galley->size.x) / 2, box.min.y + (box.height() - galley->size.y) / 2},
                 galley);
    const float y = box.max.y - 1;
    painter.line({box.min.x, y}, {box.max.x, y}, {1, to_ui_color(setup.colors->cursor)});
}

void paint_crt_overlay(ui_toolkit::Painter& painter, Rect text, double time) {
    const Color scan{0, 0, 0, 42};
    for (float top : crt_scan_line_tops(text, time))
        painter.rect({{text.min.x, top}, {text.max.x, std::min(top + 2, text.max.y)}}, 0, scan);
    const float band = crt_band(text);
    const Color dark{0, 0, 0, 150};
    const Rect inner = text.expand(-band);
    // Four quads from each edge to the band's inner edge, dark fading out.
    const Vec2 outer_corners[4] = {text.min, {text.max.x, text.min.y}, text.max, {text.min.x, text.max.y}};
    // Same corner order as the outer array, clockwise from the top left, so equal indices face
    // each other across the band.
    const Vec2 inner_corners[4] = {inner.min, {inner.max.x, inner.min.y}, inner.max, {inner.min.x, inner.max.y}};
    ui_toolkit::MeshShape mesh;
    for (std::uint32_t side = 0; side < 4; ++side) {
        // The remainder joins the last side back to corner 0.
        const std::uint32_t next = (side + 1) % 4;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(),
                              {outer_corners[side], outer_corners[next], inner_corners[next], inner_corners[side]});
        // Colours follow the order of the positions: two dark outer corners, then two transparent
        // inner ones. The fade comes from blending between them.
        mesh.colors.insert(mesh.colors.end(), {dark, dark, Color::transparent(), Color::transparent()});
        // Two triangles share the diagonal from the first outer corner to the opposite inner one.
        // For side 1 base is 4, which gives 4, 5, 6 and 4, 6, 7.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    painter.mesh(std::move(mesh));
}

}  // namespace vorlinth_terminal_view
