#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The layout around the items of the account's theme library: view toggles,
// a list with hairlines, a grid of cards, and one item's frame. What an item
// shows inside its frame is the library view's.
namespace kestrune_ui_kit::library {

// The texts of the account's library view that the layout needs, in the
// language the view shows.
struct LibraryTexts {
    std::string_view get_theme;  // "가져오기"
    std::string_view apply;      // "적용"
    std::string_view grid_view;
    std::string_view list_view;
};

// Draws one item's content into the frame's inner region.
using ItemContent = std::function<void(ui_toolkit::Ui& ui, std::size_t index, bool grid)>;

// One view toggle, 34 by 34 at the cursor; true when clicked.
bool view_toggle(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, Icon icon, std::string_view name,
                 bool selected);
// The grid and list toggles and the "first / second" count, on one row.
void view_toggles(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const LibraryTexts& texts, bool& grid,
                  std::size_t first_count, std::size_t second_count);

// How many cards fit side by side (1 to 3) at a width, given the widths of
// the "apply" and "get theme" labels.
std::size_t grid_columns(float available_width, float apply_width, float get_theme_width);

// Every item, as a list (hairlines between rows) or a grid of cards; each
// item is drawn under its own id.
void items(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const LibraryTexts& texts, bool grid,
           std::span<const std::string> item_ids, const ItemContent& content);
// One item in its frame, with the hover fill behind it.
void item_frame(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::size_t index, bool grid,
                const ItemContent& content);

}  // namespace kestrune_ui_kit::library
