#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui_toolkit/viewport.hpp"

namespace ui_toolkit {

// The desktop's light or dark wish from what Linux desktops publish: the
// desktop portal's "color-scheme" setting (0 no preference, 1 dark, 2
// light), else a GTK_THEME naming a dark variant ("Adwaita:dark",
// "Adwaita-dark") or a light one (any other name). Neither: unknown.
SystemTheme system_theme_from(std::optional<std::uint32_t> portal_color_scheme, std::string_view gtk_theme);

}  // namespace ui_toolkit
