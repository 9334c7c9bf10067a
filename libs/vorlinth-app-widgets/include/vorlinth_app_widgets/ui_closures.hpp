#pragma once
#include <string>
#include <variant>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

namespace vorlinth_app_widgets {

// The kit's search icon in the rectangle and colour it is given.
kestrune_ui_kit::IconCallback paint_search_icon(ui_toolkit::Context& ctx);

// The leading mark of a menu row: an app icon, a dot in a colour, or nothing.
struct MenuDot {
    ui_toolkit::Color color{};
};
using MenuIcon = std::variant<std::monostate, AppIcon, MenuDot>;

// Icon: painted in the given rectangle and colour; dot: a 4-point disc in
// its own colour at the rectangle's centre; nothing: nothing.
kestrune_ui_kit::IconCallback paint_menu_icon(ui_toolkit::Context& ctx, MenuIcon icon);

// A menu row's label: no text selection, the region at least the style's
// menu width wide, then the text.
void menu_text_label(ui_toolkit::Ui& ui, std::string_view text, float menu_width);

// Raises the row to at least `height` (nothing for 0 or less).
void row_height_spacer(ui_toolkit::Ui& ui, float height);

}  // namespace vorlinth_app_widgets
