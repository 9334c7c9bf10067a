#include "kestrune_ui_kit/menus/combo_box.hpp"

#include <algorithm>

#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::Rect;

constexpr float combo_radius = 6;
constexpr float combo_text_pad = 10;
constexpr float combo_list_pad = 4;

void paint_combo_frame(ui_toolkit::Ui& ui, const WidgetTheme& theme, const ComboSpec& spec, Rect rect, bool lit,
                       bool open) {
    auto painter = ui.painter();
    if (!ui.enabled()) painter.set_opacity(painter.opacity() * 0.5F);
    painter.rect(rect.expand(-0.5F), combo_radius, lit ? theme.hover : theme.surface,
                 {1, open ? theme.accent : theme.border});
    if (spec.selected) {
        painter.text({rect.min.x + combo_text_pad + spec.lead, rect.center().y - spec.selected->size.y / 2},
                     spec.selected);
    }
    paint_chevron_line_in(painter, Rect::from_min_size({rect.max.x - 24, rect.center().y - 4}, {10, 8}),
                          theme.text_muted);
}

}  // namespace

ui_toolkit::Response combo_box(ui_toolkit::Ui& ui, const WidgetTheme& theme, const ComboSpec& spec,
                               const std::function<bool(ui_toolkit::Ui&)>& list) {
    const Rect rect = ui.allocate({spec.width, spec.height});
    const auto popup = spec.id.with("popup");
    const bool enabled = ui.enabled();
    auto response =
        ui.interact(rect, spec.id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    if (enabled && focus::take_activation(ui, response)) response.clicked = true;
    focus::remember_radius(ui.ctx(), spec.id, combo_radius);
    if (!enabled && ui.is_popup_open(popup)) ui.close_popup(popup);
    if (enabled && response.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else if (ui.is_popup_open(ui.layer().id))
            // A box inside a popup opens its list above it, keeping the
            // popup open (a popup's layer has the popup's id).
            ui.open_child_popup(popup);
        else
            ui.open_popup(popup);
    }
    const bool open = ui.is_popup_open(popup);
    paint_combo_frame(ui, theme, spec, rect, enabled && (response.hovered || open), open);
    ui.describe(spec.id, ui_toolkit::AccessRole::ComboBox, spec.selected ? spec.selected->shown_text() : std::string(),
                rect);
    if (!enabled) ui.mark_access_disabled(spec.id);

    bool chosen = false;
    ui.anchored_popup(popup, rect, 2, [&](ui_toolkit::Ui& pop) {
        const float shown = std::clamp(spec.list_content_height, 1.0F, std::max(spec.list_max_height, 1.0F));
        const Rect frame = Rect::from_min_size(pop.available().min, {spec.width, shown + 2 * combo_list_pad});
        pop.painter().rect(frame, combo_radius, theme.surface, {1, theme.border});
        pop.mark_used(frame);
        const Rect inner = frame.expand(-combo_list_pad);
        pop.scroll_area(spec.id.with("list"), inner, {inner.width(), spec.list_content_height}, 22,
                        [&](ui_toolkit::Ui& content) {
                            content.set_spacing(0);
                            chosen = list(content);
                        });
    });
    if (chosen) {
        ui.close_popup(popup);
        response.changed = true;
    }
    return response;
}

}  // namespace kestrune_ui_kit::choice
