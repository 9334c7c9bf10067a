#pragma once
#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_app_widgets {

// A sidebar row's height at a UI density: 30, 26 (also with none) or 22.
float sidebar_row_height(std::optional<vorlinth_desktop_prefs::Density> density);

// One entry of the full sidebar across the available width, its height by
// the density of this frame: icon, label cut with "…" (the whole label is
// then the tooltip), the selection or hover fill.
ui_toolkit::Response sidebar_nav_row(ui_toolkit::Ui& ui, AppIcon icon, std::string_view label, bool selected);

// A 34-point square entry of the narrow sidebar, the label as tooltip.
ui_toolkit::Response sidebar_icon_button(ui_toolkit::Ui& ui, AppIcon icon, std::string_view label, bool selected);

// The 76-point preview card of a terminal colour theme: its background with
// a prompt line, a dimmer line and six colour swatches, the name below.
ui_toolkit::Response theme_catalog_card(ui_toolkit::Ui& ui, const vorlinth_terminal::TerminalColors& colors,
                                        std::string_view name, bool selected, float width);

}  // namespace vorlinth_app_widgets
