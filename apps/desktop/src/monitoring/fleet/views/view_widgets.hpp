#pragma once

#include <functional>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The small pieces the view popup, its menus and the naming row share.
namespace vorlinth_desktop {

// A label that can be chosen: accent-tinted while selected, hover-filled
// under the pointer; whether it was clicked (or activated by key).
bool view_selectable_label(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Id id,
                           std::string_view label, bool selected);

// A button that opens `body` in a menu under it (a second click closes it);
// the menu is at least `min_width` wide and is handed its own popup id.
void view_menu_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Id id,
                      std::string_view label, float min_width,
                      const std::function<void(ui_toolkit::Ui&, ui_toolkit::Id popup)>& body);

// A text button of the popup, 24 points high.
bool view_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label, bool enabled);

}  // namespace vorlinth_desktop
