/*
 * Splits painting rows in two: while a frame is built, cells are copied and places in the draw
 * list kept; `finish` later lays out the glyphs and fills those places. `begin` must come first,
 * as it registers the object in the context's memory, where `active` finds it, and sets the `Ui`
 * that `add_widget` reads. Cell vectors are recycled between passes.
 */
#include "vorlinth_terminal_view/deferred_rows.hpp"

#include <utility>

#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_terminal_view {
namespace {

struct ActiveRows {
    const ui_toolkit::Ui* ui = nullptr;
    DeferredRows* rows = nullptr;
};

ui_toolkit::Id active_key() {
    return ui_toolkit::Id::from("terminal-deferred-rows");
}

}  // namespace

DeferredRows* DeferredRows::active(ui_toolkit::Ui& ui) {
    const auto* active = ui.ctx().memory().get<ActiveRows>(active_key());
    // Another `Ui` of the same context gets null, so its rows are not left to this object.
    return active && active->ui == &ui ? active->rows : nullptr;
}

void DeferredRows::begin(ui_toolkit::Ui& ui) {
    // Rows of a pass that never finished point into that pass's draw lists.
    for (Widget& widget : widgets_)
        for (Row& row : widget.rows)
            spare_cells_.push_back(std::move(row.cells));
    widgets_.clear();
    ui_ = &ui;
    ui.ctx().memory().insert(active_key(), ActiveRows{&ui, this});
}

DeferredRows::Widget& DeferredRows::add_widget(const ui_toolkit::Painter& painter, const RowPaintSetup& setup,
                                               std::uint16_t cols) {
    Widget& widget = widgets_.emplace_back(painter);
    widget.setup = setup;
    // The setup only points at the colours and the query text, so both are copied to last until
    // `finish`.
    widget.colors = *setup.colors;
    widget.search_query = std::string(setup.glyphs.search_query);
    // What `Ui::painter` gives its painters.
    widget.text_color = ui_toolkit::style(ui_->ctx()).visuals.text_color();
    widget.cols = cols;
    // Only the glyphs are left to `finish`: the selection band is painted.
    widget.setup.selection = nullptr;
    widget.setup.link.reset();
    return widget;
}

// A recycled vector still holds an earlier row's cells; the caller has to replace them.
std::vector<vorlinth_terminal::Cell> DeferredRows::take_cells() {
    if (spare_cells_.empty()) return {};
    std::vector<vorlinth_terminal::Cell> cells = std::move(spare_cells_.back());
    spare_cells_.pop_back();
    return cells;
}

void DeferredRows::finish() {
    // Clearing `ui_` first makes a second call do nothing.
    ui_toolkit::Ui* ui = std::exchange(ui_, nullptr);
    if (!ui) return;
    ui->ctx().memory().remove<ActiveRows>(active_key());
    for (Widget& widget : widgets_) {
        // Points the setup at the widget's own copies, now that no more widgets are being added.
        widget.setup.colors = &widget.colors;
        widget.setup.glyphs.search_query = widget.search_query;
        for (Row& row : widget.rows) {
            const RowText text = lay_out_row_text(*ui, row.cells, widget.cols, widget.setup);
            place_row_text(widget.painter, row.slots, text, row.y, widget.setup, widget.text_color);
            spare_cells_.push_back(std::move(row.cells));
        }
    }
    widgets_.clear();
}

}  // namespace vorlinth_terminal_view
