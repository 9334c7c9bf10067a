#pragma once
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// Where a horizontal line `stroke_width` points thick and centred on `y`
// lands so it stays sharp: the centre of a physical pixel for an odd number
// of pixels, a pixel edge for an even one.
float pixel_aligned_line_y(float y, float stroke_width, float pixels_per_point);

// Opens a titled section of a narrow side panel: with `rule`, 12 points of
// space and a one-pixel border-coloured rule across the available width;
// then 12 points, the caption (already translated) at 12 points in the faint
// text colour, and 4 points.
void section_caption(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view caption, bool rule);

}  // namespace vorlinth_app_widgets
