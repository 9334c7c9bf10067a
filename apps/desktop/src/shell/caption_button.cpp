/*
 * Draws one clickable icon button for the window's caption and returns its response, leaving the
 * action to the caller. The hit area, hover fill and accessibility entry share one rect.
 */
#include "vorlinth_desktop/shell/caption_button.hpp"

#include <string>

#include "kestrune_ui_kit/widgets/button.hpp"

namespace vorlinth_desktop {

ui_toolkit::Response caption_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                    kestrune_ui_kit::Icon icon, std::string_view name, bool danger) {
    const ui_toolkit::Rect slot = ui.allocate({46, 34});
    // Layout advances by 34, but the button reaches 8 further up and down, so it is 50 tall.
    const ui_toolkit::Rect rect{{slot.min.x, slot.min.y - 8}, {slot.max.x, slot.max.y + 8}};
    // The name is part of the id, so buttons in one region need different names.
    const ui_toolkit::Id id = ui.id().with("caption").with(name);
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::clickable());

    auto painter = ui.painter();
    if (r.hovered) painter.rect(rect, 0, danger ? theme.danger : theme.hover);
    const ui_toolkit::Color ink = !r.hovered ? theme.text_muted : danger ? theme.on_accent : theme.text;
    const ui_toolkit::Vec2 c = rect.center();
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{c.x - 8, c.y - 8}, {c.x + 8, c.y + 8}}, icon, ink);

    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(name), rect);
    kestrune_ui_kit::hover_tooltip(ui, r, theme, name);
    return r;
}

}  // namespace vorlinth_desktop
