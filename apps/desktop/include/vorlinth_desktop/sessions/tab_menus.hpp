#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"

// The context menus of the tab strip: a session tab's, a group chip's, a
// space chip's, the other tabs' group submenu, the vault tab's and the new
// tab button's, and the group naming they share.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kTabMenuMinWidth = 232;
inline constexpr float kTabMenuRowHeight = 26;

// The widget's context menu in the kit's frame, at least 232 points wide,
// its rows without gaps.
void attach_tab_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                     const std::function<void(ui_toolkit::Ui&)>& rows);

// A menu under a button: a click opens it, and closes it again.
void tab_button_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& button,
                     const std::function<void(ui_toolkit::Ui&)>& rows);
// One plain row of such a menu; whether it was chosen (the menu closes).
bool tab_menu_choice(ui_toolkit::Ui& ui, std::string_view label, bool enabled = true);

// A session tab's fixed rows in order: reconnect, duplicate, detach into a
// window (not for a session in its own window already), close, and close
// the others (with at least two sessions).
struct SessionTabRow {
    std::string_view label;
    std::string_view shortcut;
    kestrune_ui_kit::Icon icon;
    TabStripAction action;
};
std::vector<SessionTabRow> session_tab_actions(bool own_window, std::size_t open_sessions, std::size_t index);

struct SessionTabMenuContext {
    bool own_window = false;
    std::size_t open_sessions = 0;
    Uuid session;
    std::size_t index = 0;
    std::optional<Uuid> host;
};
// The rows, and above "탭 닫기" between separators the tab-group submenu,
// the workspace entries and "이벤트 트리거 추가…".
void session_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const SessionTabMenuContext& context, TabActionSlot& action);

// "탭 그룹": a submenu listing the groups (the tab's ticked), "새 그룹"
// and "그룹에서 제거"; a choice moves the tab and closes the menu. A new
// group's naming popup opens.
void tab_group_menu(ui_toolkit::Ui& ui, DesktopApp& app, const DesktopTab& tab);

enum class GroupMenuChoice : std::uint8_t { NewTabInGroup, ToggleCollapsed, Ungroup, Close };
// The group's name and colour, then "이 그룹에 새 탭", "그룹 접기" or
// "그룹 펼치기", "그룹 해제" and "그룹 닫기" with the tab count.
std::optional<GroupMenuChoice> group_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group,
                                               std::size_t tab_count);

// The space's name and colour, "왼쪽으로 이동" and "오른쪽으로 이동" where a
// neighbour exists, and "닫기".
struct SpaceMenuChoice {
    std::optional<std::size_t> swap_with{};
    bool close = false;
};
SpaceMenuChoice space_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t position);

// A space name as stored: trimmed, at most 40 characters, `fallback` when
// nothing is left.
std::string normalize_space_name(std::string_view name, std::string_view fallback);

// "새 탭" and "작업 공간 만들기" (only below 32 spaces).
void new_tab_menu(ui_toolkit::Ui& ui, std::size_t space_count, TabActionSlot& action);

// The vault tab's one row: "설정" with "Ctrl+,".
void settings_menu_item(ui_toolkit::Ui& ui, DesktopApp& app);

// The six tab colours as swatches labelled "탭 색 N"; the one clicked.
std::optional<std::uint8_t> tab_colour_swatches(ui_toolkit::Ui& ui, std::uint8_t current);

// A group's name field (the caption "이름", focused when first shown with
// `focus`) and its colour swatches.
void tab_group_editor(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::workspace::TabGroup& group, bool focus);

// The "group-naming" popup's body: the editor of the group being named;
// Enter ends the naming.
void group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group);

}  // namespace vorlinth_desktop
