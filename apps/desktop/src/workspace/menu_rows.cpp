/*
 * Builds the rows, separators, frames and submenus of the app's menus on top of the kit's menu
 * functions, themed from the current palette. Item rows all pass through menu_item_row, which sets
 * their common height and marks disabled ones; menu_row gets there from a MenuRow and translates
 * its label. A submenu is such a row plus a popup beside it, whose body is drawn in menu_frame. No
 * state is kept here: which popup is open is the toolkit's to know, by ids made from the rows.
 */
#include "vorlinth_desktop/workspace/menu_rows.hpp"

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {


// Replaces any height the caller set, so rows line up whoever builds them.
ui_toolkit::Response menu_item_row(ui_toolkit::Ui& ui, kestrune_ui_kit::menu::MenuItem entry) {
    entry.height = kMenuRowHeight;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const ui_toolkit::Response r = kestrune_ui_kit::menu::item(ui, theme, entry);
    if (!entry.enabled) ui.mark_access_disabled(r.id);
    return r;
}

// The label is passed as source text and translated here; the shortcut is shown as given. A row
// without an icon gets an empty callback.
ui_toolkit::Response menu_row(ui_toolkit::Ui& ui, const MenuRow& row) {
    return menu_item_row(
        ui, {.icon = row.icon ? kestrune_ui_kit::icon_callback(ui.ctx(), *row.icon) : kestrune_ui_kit::IconCallback{},
             .label = vorlinth_i18n::translate_current(row.label),
             .shortcut = row.shortcut,
             .check_state = row.check,
             .danger = row.danger,
             .submenu = row.submenu,
             .enabled = row.enabled});
}

// A click counts only on an enabled row. It closes the whole chain of menus, not just the one this
// row is in.
bool menu_row_chosen(ui_toolkit::Ui& ui, const MenuRow& row) {
    const bool chosen = menu_row(ui, row).clicked && row.enabled;
    if (chosen) ui.close_all_popups();
    return chosen;
}

// For rows labelled with names, which are shown untranslated. The key goes into the id, so two
// rows with the same name stay apart.
ui_toolkit::Response named_menu_row(ui_toolkit::Ui& ui, std::string_view salt, std::uint64_t key, std::string label,
                                    std::optional<bool> check) {
    ui_toolkit::Response r;
    ui.scope(ui.make_id(salt).with(key), ui.available(), ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
        r = menu_item_row(inner, {.label = std::move(label), .check_state = check});
    });
    // The row was drawn in a scope of its own, so its height is taken up here; otherwise the next
    // row would land on top of it.
    ui.allocate({0, r.rect.height()});
    return r;
}

void menu_separator(ui_toolkit::Ui& ui) {
    kestrune_ui_kit::menu::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
}

void menu_frame(ui_toolkit::Ui& ui, ui_toolkit::Id popup, float min_width,
                const std::function<void(ui_toolkit::Ui&)>& rows) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // The frame goes under the rows where the popup stood last frame; an
    // empty row of the least width holds it open that far.
    if (auto last = ui.last_area_rect(popup)) ui.painter().rect(*last, 8, theme.surface, {1, theme.border});
    kestrune_ui_kit::menu::popup_body(ui, popup, [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({min_width, 0}));
        rows(body);
    });
}

ui_toolkit::Response menu_submenu(ui_toolkit::Ui& ui, kestrune_ui_kit::menu::MenuItem entry,
                                  const std::function<void(ui_toolkit::Ui&)>& rows) {
    entry.submenu = true;
    // Read before the entry is moved into the row.
    const bool enabled = entry.enabled;
    const ui_toolkit::Response r = menu_item_row(ui, std::move(entry));
    const ui_toolkit::Id sub = r.id.with("submenu");
    // A disabled entry is still hovered (its reason may show): it opens
    // nothing.
    if (enabled && (r.clicked || (r.hovered && r.pointer_moved)) && !ui.is_popup_open(sub))
        kestrune_ui_kit::menu::open_submenu_state(ui, ui.layer().id, sub);
    // Called in every frame, open or not. The submenu starts at the row's top right corner.
    ui.popup(
        sub, {r.rect.max.x, r.rect.min.y},
        [&](ui_toolkit::Ui& inner) { menu_frame(inner, sub, kSubmenuMinWidth, rows); }, false);
    return r;
}

// Takes over the icon, label and enabled state; a shortcut, check or danger mark set on the row is
// not passed on.
ui_toolkit::Response menu_submenu(ui_toolkit::Ui& ui, const MenuRow& row,
                                  const std::function<void(ui_toolkit::Ui&)>& rows) {
    return menu_submenu(
        ui,
        {.icon = row.icon ? kestrune_ui_kit::icon_callback(ui.ctx(), *row.icon) : kestrune_ui_kit::IconCallback{},
         .label = vorlinth_i18n::translate_current(row.label),
         .enabled = row.enabled},
        rows);
}

// Like the rows below, it hands back the plain response: unlike menu_row_chosen, it neither checks
// enabled on a click nor closes the menu, so that is left to the caller.
ui_toolkit::Response create_workspace_row(ui_toolkit::Ui& ui, bool enabled) {
    return menu_row(ui, {.label = "작업 공간 만들기", .icon = kestrune_ui_kit::Icon::Plus, .enabled = enabled});
}

ui_toolkit::Response move_left_row(ui_toolkit::Ui& ui, bool enabled) {
    return menu_row(ui, {.label = "왼쪽으로 이동", .icon = kestrune_ui_kit::Icon::ChevronLeft, .enabled = enabled});
}

ui_toolkit::Response move_right_row(ui_toolkit::Ui& ui, bool enabled) {
    return menu_row(ui, {.label = "오른쪽으로 이동", .icon = kestrune_ui_kit::Icon::ChevronRight, .enabled = enabled});
}

ui_toolkit::Response remove_from_group_row(ui_toolkit::Ui& ui, bool enabled) {
    return menu_row(ui, {.label = "그룹에서 제거", .enabled = enabled});
}

ui_toolkit::Response empty_area_item(ui_toolkit::Ui& ui, bool enabled) {
    return menu_row(ui, {.label = "영역 비우기", .enabled = enabled});
}

}  // namespace vorlinth_desktop
