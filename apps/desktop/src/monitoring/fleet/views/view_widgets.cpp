#include "view_widgets.hpp"

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace vorlinth_desktop {

bool view_selectable_label(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Id id,
                           std::string_view label, bool selected) {
    auto font = theme.font(13);
    font.color = selected ? theme.accent : theme.text;
    auto text = ui.layout(ui_toolkit::TextJob::simple(std::string(label), font));
    const ui_toolkit::Rect rect = ui.allocate({text->size.x + 16, 24});
    auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    if (kestrune_ui_kit::focus::take_activation(ui, response)) response.clicked = true;
    auto painter = ui.painter();
    if (selected)
        painter.rect(rect, 4, theme.accent_soft);
    else if (response.hovered)
        painter.rect(rect, 4, theme.hover);
    painter.text({rect.min.x + 8, rect.center().y - text->size.y / 2}, text);
    ui.describe_selectable(id, ui_toolkit::AccessRole::SelectableLabel, std::string(label), selected, rect);
    return response.clicked;
}

void view_menu_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Id id,
                      std::string_view label, float min_width,
                      const std::function<void(ui_toolkit::Ui&, ui_toolkit::Id popup)>& body) {
    const auto opener = kestrune_ui_kit::button(ui, theme, kestrune_ui_kit::ButtonKind::Secondary, {}, label, true, 24);
    const ui_toolkit::Id popup = id.with("menu");
    if (opener.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_child_popup(popup);
    }
    ui.anchored_popup(popup, opener.rect, 2, [&](ui_toolkit::Ui& inner) {
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& rows) {
            rows.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(rows.ctx(), rows.layer(), rows.allocate({min_width, 0}));
            body(rows, popup);
        });
    });
}

bool view_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label, bool enabled) {
    const auto response =
        kestrune_ui_kit::button(ui, theme, kestrune_ui_kit::ButtonKind::Secondary, {}, label, enabled, 24);
    if (!enabled) ui.mark_access_disabled(response.id);
    return enabled && response.clicked;
}

}  // namespace vorlinth_desktop
