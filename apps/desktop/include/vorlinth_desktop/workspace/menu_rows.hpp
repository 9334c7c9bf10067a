#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "ui_toolkit/ui.hpp"

// The rows every workspace and tab-strip menu is built from: the kit's menu
// item 26 points high, separators, framed bodies and submenus, and the rows
// several menus share.
namespace vorlinth_desktop {

inline constexpr float kMenuRowHeight = 26;
inline constexpr float kMenuMinWidth = 232;
inline constexpr float kSubmenuMinWidth = 220;

// One row with a translation key for its label.
struct MenuRow {
    std::string_view label;
    std::optional<kestrune_ui_kit::Icon> icon{};
    std::string shortcut{};
    bool enabled = true;
    bool danger = false;
    bool submenu = false;
    std::optional<bool> check{};
};

// The kit's row in the current palette, 26 points high; a disabled row says
// so to readers of the window too.
ui_toolkit::Response menu_item_row(ui_toolkit::Ui& ui, kestrune_ui_kit::menu::MenuItem entry);
// The row with its label translated now.
ui_toolkit::Response menu_row(ui_toolkit::Ui& ui, const MenuRow& row);
// Whether the enabled row was clicked; then every menu closes.
bool menu_row_chosen(ui_toolkit::Ui& ui, const MenuRow& row);
// A row labelled with the user's own text (a space or group name), told
// apart from rows of the same text by `key`.
ui_toolkit::Response named_menu_row(ui_toolkit::Ui& ui, std::string_view salt, std::uint64_t key, std::string label,
                                    std::optional<bool> check = std::nullopt);
void menu_separator(ui_toolkit::Ui& ui);

// A menu body in the kit's frame, at least `min_width` wide, its rows
// without gaps.
void menu_frame(ui_toolkit::Ui& ui, ui_toolkit::Id popup, float min_width,
                const std::function<void(ui_toolkit::Ui&)>& rows);
// A row that opens its submenu (at least 220 points wide) to its right, on
// a click or on hovering; a disabled row opens nothing. The row's response.
ui_toolkit::Response menu_submenu(ui_toolkit::Ui& ui, kestrune_ui_kit::menu::MenuItem entry,
                                  const std::function<void(ui_toolkit::Ui&)>& rows);
ui_toolkit::Response menu_submenu(ui_toolkit::Ui& ui, const MenuRow& row,
                                  const std::function<void(ui_toolkit::Ui&)>& rows);

// The shared rows; each is drawn disabled while `enabled` is false and the
// caller acts on the click.
ui_toolkit::Response create_workspace_row(ui_toolkit::Ui& ui, bool enabled);   // "작업 공간 만들기"
ui_toolkit::Response move_left_row(ui_toolkit::Ui& ui, bool enabled);          // "왼쪽으로 이동"
ui_toolkit::Response move_right_row(ui_toolkit::Ui& ui, bool enabled);         // "오른쪽으로 이동"
ui_toolkit::Response remove_from_group_row(ui_toolkit::Ui& ui, bool enabled);  // "그룹에서 제거"
ui_toolkit::Response empty_area_item(ui_toolkit::Ui& ui, bool enabled);        // "영역 비우기"

}  // namespace vorlinth_desktop
