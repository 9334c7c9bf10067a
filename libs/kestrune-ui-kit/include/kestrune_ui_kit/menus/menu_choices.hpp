#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit::menu {

// One 22-point entry with a check-mark column, reported as a selectable item.
ui_toolkit::Response choice_item(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view label,
                                 const IconCallback& icon, bool selected);
// A drop-down list's body: one entry per text, the current one checked; a
// click writes its index. The caller's popup decides when to close.
void index_choices(ui_toolkit::Ui& ui, float width, std::span<const std::string> texts, const WidgetTheme& theme,
                   std::size_t current, std::optional<std::size_t>& result);
// Keyed entries (key, label): a click on an entry other than the current one
// writes its key.
void key_choices(ui_toolkit::Ui& ui, std::span<const std::pair<std::string, std::string>> entries,
                 const WidgetTheme& theme, std::string_view current, std::optional<std::string>& result);

struct LanguageMenuOutput {
    std::optional<std::size_t> picked{};  // in the frame a row was picked
    ui_toolkit::Response response{};      // the button's
    bool shown = false;                   // the list was drawn
    ui_toolkit::Rect list_rect{};
};

// A compact drop-down: a button with the caller's icon, the current choice
// and a chevron, and a list opening to the left under it.
LanguageMenuOutput language_menu(ui_toolkit::Ui& ui, const WidgetTheme& theme, const IconCallback& icon,
                                 std::span<const std::string> choices, std::size_t current, std::string_view label);

}  // namespace kestrune_ui_kit::menu
