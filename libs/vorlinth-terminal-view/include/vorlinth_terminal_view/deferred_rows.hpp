#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/shapes.hpp"
#include "vorlinth_terminal/cell.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"
#include "vorlinth_terminal_view/terminal_paint.hpp"

namespace ui_toolkit {
class Ui;
}

namespace vorlinth_terminal_view {

// The glyphs of terminal rows, turned into text and laid out after the
// caller has let go of what the screens belong to.
//
// The window reads its sessions' screens under the lock the output parser
// takes for its rounds. Of a terminal's frame, turning each visible row into
// glyph cells (colours, status keywords, search matches) and laying the
// cells out as text takes most of the time, yet needs nothing of the screen
// but the row's cells. So while `begin` is in force for a `Ui`, a terminal
// widget drawing in that `Ui` copies its rows' cells, paints what cannot
// wait (backgrounds, selection band, link underline, cursor and everything
// over the rows) and keeps a place in the draw list for each row's text;
// `finish`, called once the lock is let go and before the pass ends, fills
// those places. The draw list ends up shape for shape as if the rows had
// been painted at once, and the rows show the screen as it was when copied,
// consistent with the cursor and the rest of that frame.
//
// A widget in another `Ui` (a window of its own, drawn within this frame)
// paints at once: its pass ends before `finish` could run.
//
// Every visible row is copied every frame, changed or not: in a flood each
// row changes between two frames, so keeping rows by their stamps would
// spare only the copies of a still screen, whose frames are short anyway.
class DeferredRows {
public:
    DeferredRows() = default;
    DeferredRows(const DeferredRows&) = delete;
    DeferredRows& operator=(const DeferredRows&) = delete;

    // Rows painted in `ui` wait for `finish` from now on.
    void begin(ui_toolkit::Ui& ui);
    // Lays out and places every waiting row; rows painted after it are
    // painted at once again. Does nothing without `begin`.
    void finish();
    // Whether rows painted in `ui` wait.
    bool defers(const ui_toolkit::Ui& ui) const { return ui_ == &ui; }
    // The rows begun for `ui`, for the widgets it draws (kept in its
    // context's memory from `begin` to `finish`); none outside.
    static DeferredRows* active(ui_toolkit::Ui& ui);

    // One widget's rows, all painted with one painter and one setup (its
    // colours and search query kept here: the widget's own are gone by
    // `finish`).
    struct Row {
        float y = 0;
        RowTextSlots slots{};
        std::vector<vorlinth_terminal::Cell> cells{};
    };
    struct Widget {
        explicit Widget(ui_toolkit::Painter painter) : painter(painter) {}
        ui_toolkit::Painter painter;
        RowPaintSetup setup{};
        vorlinth_terminal::TerminalColors colors{};
        std::string search_query{};
        ui_toolkit::Color text_color{};
        std::uint16_t cols = 0;
        std::vector<Row> rows{};
    };
    // A new widget's rows, painted later with `painter` and `setup`.
    Widget& add_widget(const ui_toolkit::Painter& painter, const RowPaintSetup& setup, std::uint16_t cols);
    // A cell buffer for a row, its allocation kept from an earlier frame.
    std::vector<vorlinth_terminal::Cell> take_cells();

private:
    ui_toolkit::Ui* ui_ = nullptr;
    std::vector<Widget> widgets_{};
    std::vector<std::vector<vorlinth_terminal::Cell>> spare_cells_{};
};

}  // namespace vorlinth_terminal_view
