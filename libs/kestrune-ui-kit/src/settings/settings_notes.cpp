/*
 * Holds the text helpers and colour conversions shared by the settings pages. The label functions
 * lay text out at the available width, claim room for it, paint it and describe it for
 * accessibility, in that order, since the size is known only after layout. note builds on them and
 * changes its look with the page mode kept in the context's memory. The two conversion functions
 * map between SettingsColors and WidgetTheme, so that general widgets such as the button can be
 * drawn in the settings colours.
 */
#include "kestrune_ui_kit/settings/settings_notes.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "kestrune_ui_kit/settings/settings_page_mode.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::settings {

// Claims just the size of the laid out text. The wrap width is kept at 1 or more for when no room
// is left.
void wrapped_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::TextFormat format) {
    auto job = ui_toolkit::TextJob::simple(std::string(text), std::move(format));
    job.wrap_width = std::max(ui.available().width(), 1.0F);
    auto galley = ui.layout(job);
    const auto area = ui.allocate(galley->size);
    ui.painter().text(area.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), area);
}

// Differs from wrapped_label in claiming the whole available width, whatever the text's length,
// and in returning that area. Its id is made from the text instead of being taken from the
// automatic sequence.
ui_toolkit::Rect wide_wrapped_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::TextFormat format) {
    auto job = ui_toolkit::TextJob::simple(std::string(text), std::move(format));
    job.wrap_width = std::max(ui.available().width(), 1.0F);
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
    return rect;
}

// Some roles change name on the way: base becomes inset, divider border_strong, text_faint
// text_subtle. Both hover and pressed take the hover colour and surface_alt is not carried over,
// so converting a theme to SettingsColors and back does not preserve its pressed colour.
WidgetTheme widget_theme_of(const SettingsColors& colors) {
    WidgetTheme theme;
    theme.surface = colors.surface;
    theme.inset = colors.base;
    theme.hover = colors.hover;
    theme.pressed = colors.hover;
    theme.border = colors.border;
    theme.border_strong = colors.divider;
    theme.text = colors.text;
    theme.text_muted = colors.text_muted;
    theme.text_subtle = colors.text_faint;
    theme.accent = colors.accent;
    theme.accent_strong = colors.accent_strong;
    theme.accent_soft = colors.accent_tint;
    theme.on_accent = colors.on_accent;
    theme.danger = colors.danger;
    theme.success = colors.success;
    theme.warning = colors.warning;
    theme.dark = colors.dark;
    return theme;
}

SettingsColors settings_colors_of(const WidgetTheme& theme) {
    SettingsColors colors;
    // The flag is captured by value, so the callback stays valid after the theme is gone.
    colors.strong_font = [bold = theme.bold](float size) {
        ui_toolkit::TextFormat format{.size = size};
        if (bold) format.weight = ui_toolkit::FontWeight::Bold;
        return format;
    };
    colors.surface = theme.surface;
    colors.base = theme.inset;
    colors.hover = theme.hover;
    colors.surface_alt = theme.pressed;
    colors.border = theme.border;
    colors.divider = theme.border_strong;
    colors.text = theme.text;
    colors.text_muted = theme.text_muted;
    colors.text_faint = theme.text_subtle;
    colors.accent = theme.accent;
    colors.accent_strong = theme.accent_strong;
    colors.accent_tint = theme.accent_soft;
    colors.on_accent = theme.on_accent;
    colors.danger = theme.danger;
    colors.success = theme.success;
    colors.warning = theme.warning;
    colors.dark = theme.dark;
    return colors;
}

void note_line(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color) {
    ui.add_space(8);
    wrapped_label(ui, text, {.size = 12, .color = color});
}

// Within page mode the gap of 8 comes before the text, through note_line, and the colour is muted;
// elsewhere the text is fainter and a gap of 6 follows it.
void note(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view text) {
    if (in_page_mode(ui.ctx())) {
        note_line(ui, text, colors.text_muted);
        return;
    }
    wrapped_label(ui, text, {.size = 12, .color = colors.text_faint});
    ui.add_space(6);
}

bool item_button(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view label, bool enabled) {
    const auto response = button(ui, widget_theme_of(colors), ButtonKind::Secondary, {}, label, enabled, 34);
    return enabled && response.clicked;
}

}  // namespace kestrune_ui_kit::settings
