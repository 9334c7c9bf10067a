#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// A wrapped paragraph of the rule editor at `size` points in `color`, as
// wide as `width` at most, named for assistive technology by its text.
void trigger_editor_label(ui_toolkit::Ui& ui, std::string text, float size, ui_toolkit::Color color, float width);

// A row of the rule editor laid out left to right with 8 points between
// its items, `width` across and `height` high.
void trigger_editor_row(ui_toolkit::Ui& ui, std::string_view salt, float width, float height,
                        const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace vorlinth_desktop
