#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop/workspace/menu_rows.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_triggers/scope.hpp"

// The context menus of the tab strip: a session tab's, the other tabs'
// (their group submenu), the vault tab's, a group chip's, a space chip's and
// the new tab button's, with the group and space naming they hold.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kTabMenuMinWidth = kMenuMinWidth;
inline constexpr float kTabMenuRowHeight = kMenuRowHeight;

// The widget's context menu in the kit's frame, at least 232 points wide,
// its rows without gaps.
void attach_tab_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                     const std::function<void(ui_toolkit::Ui&)>& rows);

// A menu under a button: a click opens it, and closes it again.
void tab_button_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& button,
                     const std::function<void(ui_toolkit::Ui&)>& rows);
// One plain row of such a menu; whether it was chosen (the menu closes).
bool tab_menu_choice(ui_toolkit::Ui& ui, std::string_view label, bool enabled = true);

// One fixed row of a session tab's menu and the request it raises for the
// session at `index`.
struct TabAction {
    std::string_view label;
    std::string_view shortcut;
    kestrune_ui_kit::Icon icon;
    TabStripAction request;
};
// The rows in order: reconnect, duplicate, detach into a window (not for a
// session in a window of its own already), close, and close the others
// (with at least two sessions, closed and failed ones counted).
std::vector<TabAction> session_tab_actions(bool shown_in_own_window, std::size_t open_session_count,
                                           std::size_t index);

struct SessionTabMenuContext {
    bool shown_in_own_window = false;
    std::size_t open_session_count = 0;
    Uuid session;
    std::size_t index = 0;
    // The rules "이벤트 트리거 추가…" adds watch this: the session's host, or
    // the local sessions.
    vorlinth_triggers::Scope trigger_scope{.value = vorlinth_triggers::Scope::Local{}};
};
// The rows, and right above "탭 닫기" between separators the tab-group
// submenu, the workspace entries (placing a session that is in no area,
// else going to it or taking it out) and "이벤트 트리거 추가…".
void session_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const SessionTabMenuContext& context,
                      TabActionSlot& request);

// A monitor, SFTP, serial or new-tab tab's menu: its group submenu only.
void control_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const DesktopTab& key);
// The vault tab's menu: "설정" with "Ctrl+,".
void vault_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app);
// "탭 그룹": the entry that opens the group picker for the tab.
void tab_group_submenu(DesktopApp& app, ui_toolkit::Ui& ui, const DesktopTab& key);

// "새 탭" and "작업 공간 만들기" (only below 32 spaces).
void new_tab_menu(ui_toolkit::Ui& ui, std::size_t space_count, TabActionSlot& request);

// A group's caption "이름", name field (taking the keyboard focus when first
// shown, with `take_focus`) and colour swatches.
void group_naming_block(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::workspace::TabGroup& group, bool take_focus);
// The block in its frame; nothing for an unknown group.
void group_naming_frame(DesktopApp& app, ui_toolkit::Ui& ui, const Uuid& group, bool take_focus);
// The "group-naming" popup's body shown right after a group is made: the
// naming frame with the focus; Enter ends the naming and closes it.
void group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group);
// That popup below `at`, for as long as the group is being named: Enter,
// Escape and a click elsewhere end the naming.
void show_group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group, ui_toolkit::Vec2 at);

enum class GroupMenuRequest : std::uint8_t { NewTabInGroup, ToggleCollapsed, Ungroup, Close };
// The group's naming frame, then "이 그룹에 새 탭", "그룹 접기" or
// "그룹 펼치기", "그룹 해제" and "그룹 닫기" with "탭 N개" beside it.
std::optional<GroupMenuRequest> group_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group,
                                                std::size_t tab_count);

// A space name as stored: trimmed, at most 40 characters, `fallback` when
// nothing is left.
std::string normalize_space_name(std::string_view name, std::string_view fallback);
// The caption "이름", the name field (focused when first shown; on leaving
// it the name is normalized, "작업 공간" in the interface language for an
// empty one) and the colour swatches.
void space_naming_form(ui_toolkit::Ui& ui, std::string& name, std::uint8_t& colour);

// The space's naming form, "왼쪽으로 이동" and "오른쪽으로 이동" (each only
// where that neighbour exists) and "닫기".
struct SpaceMenuRequest {
    std::optional<std::size_t> move_to{};
    bool close = false;
};
SpaceMenuRequest space_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t position);

}  // namespace vorlinth_desktop
