#pragma once

// The pieces of one frame of the terminal widget, shared by its source files.
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_terminal_view/command_marks.hpp"
#include "vorlinth_terminal_view/terminal_layout.hpp"
#include "vorlinth_terminal_view/terminal_paint.hpp"
#include "vorlinth_terminal_view/terminal_widget_records.hpp"

namespace vorlinth_terminal_view::widget_parts {

// Where a pointer press on the widget began, kept while the button is down.
struct PointerPress {
    ui_toolkit::Vec2 pos{};
    ui_toolkit::Modifiers modifiers{};
    bool primary = false;
};

struct Frame {
    ui_toolkit::Ui& ui;
    ui_toolkit::Id id;
    vorlinth_terminal::TerminalScreen& screen;
    const TerminalWidgetConfig& config;
    bool interactive = false;
    ui_toolkit::Response response{};
    ui_toolkit::Rect rect{};
    ui_toolkit::Rect text{};
    ui_toolkit::GridFont font{};
    float cell_width = 1;
    float cell_height = 1;
    bool focused = false;
    kestrune_ui_kit::Palette palette{};

    vorlinth_terminal::TerminalSelection selection{};
    vorlinth_terminal::TerminalSearchState search{};
    CommandMarks marks{};
    std::optional<PointerPress> press{};
    bool badge_clicked = false;
    std::optional<LinkUnderline> link{};
    TerminalWidgetOutput output{};

    GridSize grid() const { return {screen.rows(), screen.cols()}; }
    TextGridPlacement placement() const { return {text, cell_width, cell_height}; }
    // The visible cell under a point, clamped onto the grid.
    GridCell cell_at(ui_toolkit::Vec2 point) const {
        return terminal_cell_at(point, text.min, cell_width, cell_height, grid());
    }
    void copy(std::optional<std::string> text_to_copy) {
        if (text_to_copy && !text_to_copy->empty()) ui.copy_text(std::move(*text_to_copy));
    }
    // Typed text (a link's) goes to this session only and shows the live
    // screen.
    void type_link_text(std::string_view text);
};

// Wheel, drag auto-scroll, drag selection, clicks, links and command
// badges: the pointer's part of the frame.
void handle_wheel(Frame& f);
void handle_badges(Frame& f);
void handle_pointer_selection(Frame& f);
void hover_links(Frame& f);

// What is drawn over the rows: the scroll indicator and bar, the command
// badges and the scroll buttons.
void paint_scroll_marks(Frame& f);
void paint_command_badges(Frame& f);
void show_scroll_buttons(Frame& f);

}  // namespace vorlinth_terminal_view::widget_parts
