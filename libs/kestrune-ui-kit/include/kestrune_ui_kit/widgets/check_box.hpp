#pragma once

#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::choice {

// The square of every kit check box, 16 by 16 points on whole pixels:
// ticked, the accent colour (faded to 45 % when disabled) with the check mark;
// not ticked, the surface with an outline that shows hover and disabled.
// The mark is the active icon package's `Check`.
void check_square(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect square,
                  const WidgetTheme& theme, bool checked, bool hovered, bool enabled);

// A check box without a label (a table cell's): 16 points wide and at least
// 16 high, its square centred. A primary click or the activation key while
// it has focus toggles `value` and marks the response changed; `label` is
// what assistive technology reads and names the box in its region.
ui_toolkit::Response bare_checkbox(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label,
                                   float min_height, bool enabled = true);

}  // namespace kestrune_ui_kit::choice
