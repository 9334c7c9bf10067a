#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_terminal/cell.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal_view {

using vorlinth_terminal::Rgba;

// The theme's colour as the toolkit paints it (both premultiplied); fade it
// with `Color::faded`.
ui_toolkit::Color to_ui_color(Rgba color);

// A cell colour as drawn: the theme's default foreground or background, the
// theme's palette for indices 0..15, the 6×6×6 cube and the grey ramp above
// that, or the direct RGB value.
Rgba resolve_cell_color(vorlinth_terminal::CellColor color, const vorlinth_terminal::TerminalColors& colors,
                        bool foreground);

// A bold cell's colour with the bright-bold setting: 30 % of the way to
// opaque white when it is lighter than `background` (light text on a dark
// screen), to opaque black when it is darker (dark text on a light screen),
// so that bold stands out more than plain text on any screen. Towards white
// on a light screen bold would read as grey: 4.7:1 where plain text has
// 12.7:1.
Rgba bold_text_color(Rgba color, Rgba background);

// The colour behind a cell's text (its foreground when inverse).
Rgba cell_background(const vorlinth_terminal::Cell& cell, const vorlinth_terminal::TerminalColors& colors);

// The colour of a cell's text (its background when inverse); with
// `bright_bold` a bold cell's is `bold_text_color` on its own background.
Rgba cell_text_color(const vorlinth_terminal::Cell& cell, const vorlinth_terminal::TerminalColors& colors,
                     bool bright_bold);

// How a search match is drawn: on the theme's bright yellow, in black or
// white, whichever stands out more against it. (The cursor's colour faded
// to 45 % behind the text's own, as before, left grey text on dark grey in
// the default dark themes.)
struct SearchMatchColors {
    Rgba background;
    Rgba text;
};
SearchMatchColors search_match_colors(const vorlinth_terminal::TerminalColors& colors);

// Columns first..last (inclusive) painted in one colour.
struct BackgroundRun {
    std::size_t first = 0;
    std::size_t last = 0;
    Rgba color;

    friend bool operator==(const BackgroundRun&, const BackgroundRun&) = default;
};

// The background rectangles of one row over `cols` columns: a right half of a
// wide character takes the cell to its left, cells in the theme's background
// and columns past the row's end are left out, and neighbouring columns of
// one colour join.
std::vector<BackgroundRun> background_runs(std::span<const vorlinth_terminal::Cell> row, std::size_t cols,
                                           const vorlinth_terminal::TerminalColors& colors);

}  // namespace vorlinth_terminal_view
