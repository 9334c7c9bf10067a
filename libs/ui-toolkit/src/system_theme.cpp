/*
 * Derives a light, dark or unknown theme from the desktop portal's colour scheme, falling back to
 * the GTK theme name when the portal states no preference.
 */
#include "ui_toolkit/system_theme.hpp"

namespace ui_toolkit {

SystemTheme system_theme_from(std::optional<std::uint32_t> portal_color_scheme, std::string_view gtk_theme) {
    if (portal_color_scheme == 1u) return SystemTheme::Dark;
    if (portal_color_scheme == 2u) return SystemTheme::Light;
    if (gtk_theme.empty()) return SystemTheme::Unknown;
    // "Adwaita:dark" and "Adwaita-dark" are dark; any other non-empty name counts as light.
    return gtk_theme.ends_with(":dark") || gtk_theme.ends_with("-dark") ? SystemTheme::Dark : SystemTheme::Light;
}

}  // namespace ui_toolkit
