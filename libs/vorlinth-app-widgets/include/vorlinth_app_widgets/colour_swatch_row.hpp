#pragma once
#include <array>
#include <cstdint>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The six colours a tab group or a workspace can take, by index: accent,
// success, warning, danger, caution and the muted text of the palette.
std::array<ui_toolkit::Color, 6> swatch_colours(const kestrune_ui_kit::Palette& palette);

// Six round swatches of the current palette; a click (or keyboard
// activation) writes the swatch's index into `value`. A value outside 0-5
// rings no swatch.
void colour_swatch_row(ui_toolkit::Ui& ui, std::uint8_t& value);

}  // namespace vorlinth_app_widgets
