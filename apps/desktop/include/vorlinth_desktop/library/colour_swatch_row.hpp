#pragma once

#include <cstdint>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

inline constexpr float kColourSwatchSide = 22;

// The six tab colours as round swatches, 22 points each, labelled "탭 색 N"
// for readers of the window; the current one is shown selected. A click
// sets `index` (0 to 5) and gives true.
bool colour_swatch_row(ui_toolkit::Ui& ui, std::uint8_t& index);

}  // namespace vorlinth_desktop
