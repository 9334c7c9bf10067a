#pragma once

#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The cells of the shortcut table, each drawn in its cell's own region.
namespace vorlinth_app_widgets {

// A key text on a chip: monospace at 12 points in muted text, 18 points
// high and 10 wider than the text, inset surface outlined in divider.
void key_chip(ui_toolkit::Ui& ui, std::string_view text);

// A section heading, translated, at 13 points in the bold family when the
// fonts have one; kept to one line, a heading wider than the cell ends in
// "…" and shows itself whole on hover.
void shortcut_heading_cell(ui_toolkit::Ui& ui, std::string_view heading, const kestrune_ui_kit::Palette& palette);

// A shortcut's keys, translated (a text without an entry stays as it is),
// on a key chip.
void shortcut_key_cell(ui_toolkit::Ui& ui, std::string_view keys);

}  // namespace vorlinth_app_widgets
