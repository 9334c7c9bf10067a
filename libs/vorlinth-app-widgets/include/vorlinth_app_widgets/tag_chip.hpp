#pragma once
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// A small section heading: the (already translated) text as an 11-point
// caption in the "bold" family once the app has one, in the muted text
// colour, left-aligned and centred in an 18-point row of the available
// width.
ui_toolkit::Response tag_chip(ui_toolkit::Ui& ui, std::string_view text);

}  // namespace vorlinth_app_widgets
