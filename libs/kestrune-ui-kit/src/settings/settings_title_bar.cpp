/*
 * Lays out a window's title bar: a title cut to one line, an optional subtitle that exists for
 * accessibility alone, and a close button at the right edge. The close button's place is fixed
 * first and the title gets the width left over. Ids are derived from the window id, so close_id
 * gives other code the same id the button uses.
 */
#include "kestrune_ui_kit/settings/settings_title_bar.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::settings {

ui_toolkit::Id close_id(ui_toolkit::Id window_id) {
    return window_id.with("kestrune_ui_kit::settings::close");
}

bool title_bar(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Rect rect, ui_toolkit::Id window_id,
               const TitleBarTexts& texts, const IconCallback& close_icon) {
    const float cy = rect.center().y;
    // A 28-point square, 8 from the right edge. In a bar from 0 to 400 it spans 364 to 392, and
    // the title may run from 16 to 356.
    const ui_toolkit::Rect close_area{{rect.max.x - 36, cy - 14}, {rect.max.x - 8, cy + 14}};
    const float left = rect.min.x + 16;
    const auto title = one_line_text(ui.ctx(), texts.title, colors.text, colors.strong(14),
                                     std::max(close_area.min.x - 8 - left, 1.0F));
    const auto size = title.galley->size;
    const ui_toolkit::Rect title_rect{{left, cy - size.y / 2}, {left + size.x, cy + size.y / 2}};
    if (!texts.title.empty()) ui.painter().text(title_rect.min, title.galley);
    const auto title_id = window_id.with("kestrune_ui_kit::settings::title");
    const auto hover = ui.interact(title_rect, title_id, ui_toolkit::Sense::hover_only());
    ui.describe(title_id, ui_toolkit::AccessRole::Label, std::string(texts.title), title_rect);
    const auto theme = widget_theme_of(colors);
    if (title.cut) hover_tooltip(ui, hover, theme, texts.title);
    if (!texts.subtitle.empty()) {
        const auto sub_id = window_id.with("kestrune_ui_kit::settings::subtitle");
        // The subtitle is never painted. Its rectangle has no height and lies on the title's
        // bottom edge, which gives the accessibility label a position without taking up room.
        const ui_toolkit::Rect sub_rect{{title_rect.min.x, title_rect.max.y}, {title_rect.max.x, title_rect.max.y}};
        ui.interact(sub_rect, sub_id, ui_toolkit::Sense::hover_only());
        ui.describe(sub_id, ui_toolkit::AccessRole::Label, std::string(texts.subtitle), sub_rect);
    }
    return icon_button(ui, close_area, close_id(window_id), theme, close_icon, texts.close_label, true).clicked;
}

}  // namespace kestrune_ui_kit::settings
