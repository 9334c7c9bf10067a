#pragma once
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// A page's heading at the region's cursor, top-down: the title at 17 points
// (the "bold" family once the app has one, the text colour), and 2 points
// below it the subtitle at 12 points in the muted colour, each on one line.
// The rectangle it took.
ui_toolkit::Rect page_title_block(ui_toolkit::Ui& ui, std::string_view title, std::string_view subtitle,
                                  const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_app_widgets
