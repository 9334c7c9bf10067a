// The tab strip's context menus. The session tab's rows and the chips'
// rows hand their request to the strip; the group submenu, the workspace
// placement and the trigger entry act at once, as they only change the
// tab-strip record or switch pages.
#include "vorlinth_desktop/sessions/tab_menus.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/colour_swatch_row.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_desktop/workspace/workspace_pickers.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;

// The theme is rebuilt from the context's current palette at each call, so the menus follow a
// palette change without holding a copy of their own.
kestrune_ui_kit::WidgetTheme tab_menu_theme(ui_toolkit::Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

// Asks for the field's focus on the first frame it is drawn after a frame
// without it: each time its menu opens, not on every frame it stays open.
// True when it asked.
bool focus_when_first_shown(ui_toolkit::Ui& ui, ui_toolkit::Id field) {
    const ui_toolkit::Id key = field.with("last-drawn");
    const std::uint64_t frame = ui.frame();
    // The stamp is the number of the last frame that drew the field. Last drawn in frame 11 and
    // drawn again in 12, 11 + 1 equals 12 and the menu has stayed open; drawn next in 15, the gap
    // means it was reopened. A second call within one frame is not a first showing either.
    const std::uint64_t* seen = ui.memory().get<std::uint64_t>(key);
    const bool first = !seen || (*seen != frame && *seen + 1 != frame);
    if (first) ui.request_focus(field);
    // Stamped on every call, not only on the first, or an open menu would look like a reopened one
    // two frames later and take the focus again.
    ui.memory().insert(key, frame);
    return first;
}

// A block with 8 points inside left and right and 6 above and below, on
// the palette's recessed fill.
void naming_frame(ui_toolkit::Ui& ui, std::string_view salt, const std::function<void(ui_toolkit::Ui&)>& body) {
    const auto theme = tab_menu_theme(ui);
    const ui_toolkit::Rect outer = ui.available();
    const ui_toolkit::Id id = ui.make_id(salt);
    const ui_toolkit::Id last = id.with("frame");
    // Painted under the block where it stood last frame.
    if (const auto* rect = ui.memory().get<ui_toolkit::Rect>(last)) ui.painter().rect(*rect, 6, theme.inset);
    // The body's height is known only once it has run, which is too late to paint beneath it. That
    // is why the fill above uses the stored rectangle, and why the very first frame has none.
    const ui_toolkit::Rect used = ui.scope(id, {{outer.min.x + 8, outer.min.y + 6}, {outer.max.x - 8, outer.max.y}},
                                           ui.clip_rect(), body);
    // The 12 is the 6 points above and the 6 below: a body 60 high takes 72 from the surrounding
    // layout.
    ui.allocate({0, used.height() + 12});
    // Inside the menu's own rounded edge, so that both frames show.
    ui.memory().insert(last, ui_toolkit::Rect{{used.min.x - 4, used.min.y - 3}, {used.max.x + 4, used.max.y + 3}});
}

}  // namespace

// The popup id comes from the widget's id, so each widget has a menu of its own. Callers pass rows
// that write to their locals by reference and read the result straight after this call.
void attach_tab_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                     const std::function<void(ui_toolkit::Ui&)>& rows) {
    const ui_toolkit::Id popup = widget.id.with("context_menu");
    kestrune_ui_kit::menu::context_menu(ui, widget,
                                        [&](ui_toolkit::Ui& menu) { menu_frame(menu, popup, kMenuMinWidth, rows); });
}

// A click on the button toggles the menu, so the button that opened it also shuts it. The popup
// call stands outside the click test because the rows have to be drawn again in every frame the
// menu stays open. The menu hangs 2 points below the button's left edge.
void tab_button_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& button,
                     const std::function<void(ui_toolkit::Ui&)>& rows) {
    const ui_toolkit::Id popup = button.id.with("button_menu");
    if (button.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    ui.popup(popup, {button.rect.min.x, button.rect.max.y + 2},
             [&](ui_toolkit::Ui& menu) { menu_frame(menu, popup, kMenuMinWidth, rows); });
}

bool tab_menu_choice(ui_toolkit::Ui& ui, std::string_view label, bool enabled) {
    return menu_row_chosen(ui, {.label = label, .enabled = enabled});
}

// The vector's order is the order on screen. Each request carries the session's position in the
// registry, so it holds only as long as that list keeps its order. A lone session already in its
// own window gets three rows: reconnect, duplicate and close.
std::vector<TabAction> session_tab_actions(bool shown_in_own_window, std::size_t open_session_count,
                                           std::size_t index) {
    std::vector<TabAction> rows;
    rows.push_back({"다시 연결", "", Icon::Refresh, tab_action::ReconnectSession{index}});
    rows.push_back({"탭 복제", "", Icon::Duplicate, tab_action::DuplicateSession{index}});
    if (!shown_in_own_window)
        rows.push_back({"새 창으로 분리", "", Icon::AppWindow, tab_action::DetachToWindow{index}});
    rows.push_back({"탭 닫기", "Ctrl+W", Icon::Close, tab_action::RequestCloseSession{index}});
    // With a single session there is no other tab to close, so the row is left out rather than
    // shown disabled.
    if (open_session_count >= 2)
        rows.push_back({"다른 세션 탭 모두 닫기", "", Icon::Close, tab_action::CloseOtherSessions{index}});
    return rows;
}

// Draws the rows of session_tab_actions and slips the group, workspace and trigger rows in before
// the close row. The slot is written only when a row is chosen, so a request made earlier in the
// frame survives an idle menu.
void session_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const SessionTabMenuContext& context,
                      TabActionSlot& request) {
    for (const auto& row : session_tab_actions(context.shown_in_own_window, context.open_session_count, context.index)) {
        // The label is the hook for the extra rows and has to match the one session_tab_actions
        // gives its close row. If only one of the two changes, the extra rows and both separators
        // vanish.
        if (row.label == "탭 닫기") {
            menu_separator(ui);
            tab_group_submenu(app, ui, {DesktopTab::Session{context.index}});
            // A session that already has a place in a workspace can be shown there or taken out;
            // one without a place gets the picker instead. These requests name the session by id,
            // not by its position.
            if (locate_tab(app, context.session)) {
                if (menu_row_chosen(ui, {.label = "작업 공간으로 이동", .icon = Icon::OpenExternal}))
                    request = tab_action::RevealInWorkspace{context.session};
                if (menu_row_chosen(ui, {.label = "작업 공간에서 분리", .icon = Icon::Disconnect}))
                    request = tab_action::DetachFromWorkspace{context.session};
            } else {
                menu_submenu(ui, MenuRow{.label = "작업 공간에 배치", .icon = Icon::Columns},
                             [&](ui_toolkit::Ui& rows) { space_placement_picker(rows, app, context.session); });
            }
            if (menu_row_chosen(ui, {.label = "이벤트 트리거 추가…", .icon = Icon::Bell}))
                open_triggers_page(app, context.trigger_scope);
            menu_separator(ui);
        }
        if (menu_row_chosen(ui, {.label = row.label, .icon = row.icon, .shortcut = std::string(row.shortcut)}))
            request = row.request;
    }
}

void control_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const DesktopTab& key) {
    tab_group_submenu(app, ui, key);
}

// The choice goes out as an application command, not through the strip's request slot, which is
// why this menu takes none.
void vault_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (menu_row_chosen(ui, {.label = "설정", .icon = Icon::Settings, .shortcut = "Ctrl+,"}))
        queue_app_command(app, {.command = AppCommand::Settings});
}

void tab_group_submenu(DesktopApp& app, ui_toolkit::Ui& ui, const DesktopTab& key) {
    menu_submenu(ui, MenuRow{.label = "탭 그룹", .icon = Icon::Folder},
                 [&](ui_toolkit::Ui& rows) { group_picker(rows, app, tab_group_of(app, key), key); });
}

void new_tab_menu(ui_toolkit::Ui& ui, std::size_t space_count, TabActionSlot& request) {
    if (tab_menu_choice(ui, "새 탭")) request = tab_action::OpenNewTab{};
    // At kMaxSpaces the row stays in the menu but is passed as disabled, so the menu keeps its
    // shape.
    if (tab_menu_choice(ui, "작업 공간 만들기", space_count < workspace_records::kMaxSpaces))
        request = tab_action::AddWorkspace{};
}

// Works on the group record itself and not on a copy, so there is no step here that confirms or
// discards the edit.
void group_naming_block(ui_toolkit::Ui& ui, workspace_records::TabGroup& group, bool take_focus) {
    const auto theme = tab_menu_theme(ui);
    ui.set_spacing(6);
    kestrune_ui_kit::field::label(ui, theme, vorlinth_i18n::translate_current("이름"));
    const ui_toolkit::Id field_id = ui.make_id("group-name");
    // The name the new group was given is a proposal: selected, so that a
    // name typed at once replaces it.
    if (take_focus && focus_when_first_shown(ui, field_id))
        ui_toolkit::set_text_edit_cursor(ui.ctx(), field_id, {0, group.name.size()});
    (void)kestrune_ui_kit::field::text_edit(ui,
                                            {.text = group.name,
                                             .id = field_id,
                                             .hint = vorlinth_i18n::translate_current("이름"),
                                             .max_chars = workspace_records::kMaxNameChars},
                                            theme);
    vorlinth_app_widgets::colour_swatch_row(ui, group.color);
}

// The group is looked up by id in every frame, so one that has been removed simply draws nothing.
// The body works on an element of the groups vector, so it must not add or remove groups while it
// runs.
void group_naming_frame(DesktopApp& app, ui_toolkit::Ui& ui, const Uuid& group, bool take_focus) {
    const auto found = std::ranges::find(app.desktop.groups, group, &workspace_records::TabGroup::id);
    if (found == app.desktop.groups.end()) return;
    naming_frame(ui, "group-naming-frame",
                 [&](ui_toolkit::Ui& frame) { group_naming_block(frame, *found, take_focus); });
}

void group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group) {
    // This id has to be built from the same text as in show_group_naming_popup; otherwise Enter
    // would close some other popup.
    const ui_toolkit::Id popup = ui_toolkit::Id::from("group-naming");
    menu_frame(ui, popup, kMenuMinWidth, [&](ui_toolkit::Ui& rows) {
        group_naming_frame(app, rows, group, true);
        if (rows.consume_key({}, ui_toolkit::Key::Enter)) {
            // Clearing naming_group is how the caller learns that the naming has ended: it tests
            // the field right after the popup is drawn.
            app.tab_bar.naming_group.reset();
            rows.close_popup(popup);
        }
    });
}

void show_group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group, ui_toolkit::Vec2 at) {
    const ui_toolkit::Id popup = ui_toolkit::Id::from("group-naming");
    // The popup id is shared by all groups, while this mark is kept per group, so a popup closed
    // for one group is not taken for the end of another's naming.
    const ui_toolkit::Id shown = popup.with(group.hyphenated());
    // Opened once for the group: found shut after that (Escape, a click
    // elsewhere), it ends the naming with the name the group has, and the
    // keyboard goes back to what had it rather than into the field again.
    if (!ui.is_popup_open(popup)) {
        // On the first frame there is no mark, so the popup opens and the mark is set. If a later
        // frame finds the popup shut with the mark still there, the user dismissed it. Taking the
        // mark also removes it, so the same group can be named again later.
        if (ui.memory().take<bool>(shown)) {
            app.tab_bar.naming_group.reset();
            return;
        }
        ui.open_popup(popup);
    }
    ui.memory().insert(shown, true);
    // Covers an end within this frame: the popup reports that it is no longer shown, or Enter has
    // cleared naming_group. The mark goes too, or the next naming would end before it opened.
    if (!ui.popup(popup, at, [&](ui_toolkit::Ui& inner) { group_naming_popup(inner, app, group); }) ||
        !app.tab_bar.naming_group) {
        app.tab_bar.naming_group.reset();
        ui.memory().remove<bool>(shown);
    }
}

// Returns the choice instead of acting on it, since ungrouping or closing could remove the record
// these rows are drawn from. An unknown group gives no rows and no choice.
std::optional<GroupMenuRequest> group_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group,
                                                std::size_t tab_count) {
    const auto found = std::ranges::find(app.desktop.groups, group, &workspace_records::TabGroup::id);
    if (found == app.desktop.groups.end()) return std::nullopt;
    const bool collapsed = found->collapsed;
    // False keeps the keyboard where it was: opening the chip's menu offers the name field without
    // moving the focus into it.
    group_naming_frame(app, ui, group, false);
    menu_separator(ui);
    std::optional<GroupMenuRequest> request;
    if (tab_menu_choice(ui, "이 그룹에 새 탭")) request = GroupMenuRequest::NewTabInGroup;
    if (tab_menu_choice(ui, collapsed ? "그룹 펼치기" : "그룹 접기")) request = GroupMenuRequest::ToggleCollapsed;
    menu_separator(ui);
    if (tab_menu_choice(ui, "그룹 해제")) request = GroupMenuRequest::Ungroup;
    // The number of tabs stands in the shortcut column of the close row, so the user sees how many
    // tabs it concerns: with 3 it reads "탭 3개".
    const std::string count =
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "탭 {0}개", std::to_string(tab_count));
    if (menu_row_chosen(ui, {.label = "그룹 닫기", .shortcut = count, .danger = true})) request = GroupMenuRequest::Close;
    return request;
}

std::string normalize_space_name(std::string_view name, std::string_view fallback) {
    return workspace_records::clean_name(name, fallback);
}

void space_naming_form(ui_toolkit::Ui& ui, std::string& name, std::uint8_t& colour) {
    const auto theme = tab_menu_theme(ui);
    ui.set_spacing(6);
    kestrune_ui_kit::field::label(ui, theme, vorlinth_i18n::translate_current("이름"));
    const ui_toolkit::Id field_id = ui.make_id("space-name");
    // Unlike the group's field, this one selects nothing, so the result is not needed.
    focus_when_first_shown(ui, field_id);
    const auto out = kestrune_ui_kit::field::text_edit(
        ui, {.text = name, .id = field_id, .max_chars = workspace_records::kMaxNameChars}, theme);
    // The name is cleaned only while the field is not being edited. Cleaning at every key would
    // interfere with a name that is empty for a moment while it is retyped. The gained_focus test
    // covers the frame in which the focus arrives.
    if (!out.response.has_focus && !out.response.gained_focus)
        name = normalize_space_name(name, vorlinth_i18n::translate_current("작업 공간"));
    vorlinth_app_widgets::colour_swatch_row(ui, colour);
}

// The name and colour are edited in place, while moving and closing are handed back: both change
// the spaces vector, and the reference to the space is still in use here. A position past the end
// returns an empty request.
SpaceMenuRequest space_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t position) {
    SpaceMenuRequest request;
    auto& spaces = app.desktop.spaces;
    if (position >= spaces.size()) return request;
    auto& space = spaces[position];
    naming_frame(ui, "space-naming-frame", [&](ui_toolkit::Ui& form) { space_naming_form(form, space.name, space.color); });
    const bool has_left = position > 0;
    const bool has_right = position + 1 < spaces.size();
    // The has_left test also guards the subtraction: at position 0, position - 1 would wrap round
    // to a huge index.
    if (move_left_row(ui, has_left).clicked && has_left) {
        request.move_to = position - 1;
        ui.close_all_popups();
    }
    if (move_right_row(ui, has_right).clicked && has_right) {
        request.move_to = position + 1;
        ui.close_all_popups();
    }
    if (menu_row_chosen(ui, {.label = "닫기", .icon = Icon::Close})) request.close = true;
    return request;
}

}  // namespace vorlinth_desktop
