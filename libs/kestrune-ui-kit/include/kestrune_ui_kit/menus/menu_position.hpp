#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// Where the application menu sits: true in the window's header, false in a
// menu bar of its own.
using MenuPosition = bool;

// The store entry of a product's menu position: "menu-position:" and the
// product key.
std::string menu_position_entry(std::string_view product);
// The same with a leading "@", which some earlier builds wrote instead: it
// is read first while it is there, and a save removes it.
std::string earlier_menu_position_entry(std::string_view product);

// The placement cached for the run; read once from the preferences store, a
// missing, unreadable or foreign store or value giving `fallback`.
MenuPosition menu_position(ui_toolkit::Context& ctx, std::string_view product, MenuPosition fallback);
// Writes the placement to the store, then caches it and asks for a repaint.
// Only the product family's keys are accepted.
std::expected<void, Error> save_menu_position(ui_toolkit::Context& ctx, std::string_view product, MenuPosition value);

struct MenuPositionTexts {
    std::string_view title;
    std::string_view header;
    std::string_view separate;
    std::string_view search;
};
// The setting's texts in a display language; Korean for any code without its own.
MenuPositionTexts menu_position_text(std::string_view language);

// The setting row: its title and a 220-point drop-down of the two places.
// Returns the new placement in the frame it was chosen and saved; a failed
// save shows its message under the row until a later save succeeds.
std::optional<MenuPosition> menu_position_setting(ui_toolkit::Ui& ui, const WidgetTheme& theme,
                                                  std::string_view product, std::string_view language,
                                                  MenuPosition fallback);
// The message of the last failed save of `product`, if any.
std::optional<std::string> menu_position_save_error(ui_toolkit::Context& ctx, std::string_view product);

// The header's vertical centre, for the menu titles drawn in it (and for
// what opens under the menu, such as the scene market); none until a
// header was drawn.
void remember_header_menu_center(ui_toolkit::Ui& ui, ui_toolkit::Rect header);
std::optional<float> get_header_menu_center(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit
