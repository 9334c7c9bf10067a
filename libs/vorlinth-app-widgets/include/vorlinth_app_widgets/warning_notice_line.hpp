#pragma once
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// One line of a tinted notice box: the warning icon in the danger colour at
// the top left, then the message at 12.5 points wrapped to the rest of the
// width.
void warning_notice_line(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view message);

}  // namespace vorlinth_app_widgets
