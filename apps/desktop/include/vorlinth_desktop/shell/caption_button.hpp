#pragma once
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// One of the window's own minimise, maximise-or-restore and close buttons:
// 46 x 34 points in the title bar's row, reaching 8 points above and below it
// over the bar's margins so the window's top edge is a target too. `name` is
// its accessible name and hover text; `danger` marks the close button.
ui_toolkit::Response caption_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                    kestrune_ui_kit::Icon icon, std::string_view name, bool danger);

}  // namespace vorlinth_desktop
