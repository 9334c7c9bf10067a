#pragma once

#include <string_view>

#include "ui_toolkit/ui.hpp"

// Two small widgets of the status strip that the tool strip uses too.
namespace vorlinth_desktop {

// The text at 12 points centred in a cell as wide as the text and 24
// points, at least 96, as high as the room; the click's response carries
// the text as its label.
ui_toolkit::Response status_text_cell(ui_toolkit::Ui& ui, std::string_view text);

// A 1-point strip as high as the room with a line of one physical pixel
// down its middle, on a pixel column at every scale.
void status_separator(ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
