/*
 * Draws the popup in which a table's columns are shown, hidden or set back to their default
 * widths. Each frame it first looks for Escape, then lists the hideable columns as check items and
 * ends with the reset item. Changes are written straight into the caller's width entries, which
 * the layout functions read, so there is no separate step to apply them.
 */
#include <algorithm>

#include "kestrune_ui_kit/lists/table_view.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::columns {
namespace {

// The menu's colours: fixed ones, six taken from the table's style.
WidgetTheme column_menu_theme(const TableStyle& style, bool dark) {
    WidgetTheme t;
    t.dark = dark;
    t.surface = dark ? Color::rgb(43, 45, 48) : Color::rgb(255, 255, 255);
    t.inset = dark ? Color::rgb(30, 31, 34) : Color::rgb(246, 247, 249);
    t.hover = dark ? Color::rgb(57, 59, 64) : Color::rgb(236, 238, 242);
    // One border colour serves both roles, so a change to the table's header border shows in
    // pressed items too.
    t.pressed = t.border_strong = style.header_border_bottom;
    t.border = dark ? Color::rgb(78, 81, 87) : Color::rgb(213, 217, 225);
    t.text = style.text;
    t.text_muted = style.header_text_strong;
    t.text_subtle = style.header_text_weak;
    t.accent = style.edge_accent;
    t.accent_strong = dark ? Color::rgb(31, 99, 168) : Color::rgb(37, 99, 176);
    t.accent_soft = style.selection_active;
    t.on_accent = Color::rgb(255, 255, 255);
    t.danger = dark ? Color::rgb(240, 112, 122) : Color::rgb(184, 55, 42);
    t.success = dark ? Color::rgb(95, 211, 154) : Color::rgb(47, 122, 77);
    t.warning = dark ? Color::rgb(242, 180, 90) : Color::rgb(154, 90, 20);
    return t;
}

}  // namespace

void visibility_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, std::span<const TableColumn> columns,
                     bool fixed_widths, const TableStyle& style, std::string_view reset_label,
                     std::span<ColumnWidth> entries) {
    // Checked before anything is drawn, so the key is used up here and the menu adds no items in
    // its closing frame.
    if (ui.consume_key({}, ui_toolkit::Key::Escape)) {
        ui.close_popup(popup);
        return;
    }
    // Reserves a width of 220 even when the titles are short; the height of 0 leaves the rows to
    // set it.
    ui.mark_used(ui_toolkit::Rect::from_min_size(ui.available().min, {220, 0}));
    ui.set_spacing(0);
    const WidgetTheme theme = column_menu_theme(style, ui_toolkit::style(ui.ctx()).visuals.dark_mode);
    // The lists may differ in length; columns without an entry have nowhere to store a change and
    // are left out.
    const std::size_t n = std::min(columns.size(), entries.size());
    bool listed = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!columns[i].hideable) continue;
        listed = true;
        const menu::MenuItem entry{.label = columns[i].title, .height = 22, .check_state = entries[i].visible};
        // Only the flag flips. The width stays in the entry, so a column shown again returns at
        // its former size, and the popup is not closed here, so several columns can be switched in
        // a row.
        if (menu::item(ui, theme, entry).clicked) entries[i].visible = !entries[i].visible;
    }
    // Without a hideable column the reset item stands alone and needs no line above it.
    if (listed) menu::separator(ui, theme);
    if (menu::item(ui, theme, {.label = std::string(reset_label), .height = 22}).clicked) {
        // The first column's width is reset only with fixed_widths. Visibility is left alone, so a
        // hidden column gets its default width but stays hidden.
        for (std::size_t i = fixed_widths ? 0 : 1; i < n; ++i)
            entries[i].width = columns[i].default_width;
        ui.close_popup(popup);
    }
}

}  // namespace kestrune_ui_kit::columns
