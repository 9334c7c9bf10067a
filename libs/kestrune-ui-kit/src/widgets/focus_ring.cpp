/*
 * Works out where the keyboard focus ring belongs and paints it on the focused widget's own layer,
 * with nothing drawn outside keyboard mode.
 */
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "pixel_grid.hpp"

namespace kestrune_ui_kit::focus {

std::optional<FocusRing> ring_geometry(ui_toolkit::Ui& ui) {
    if (!keyboard_mode(ui.ctx())) return std::nullopt;
    const auto focused = ui.focused();
    if (!focused) return std::nullopt;
    // The caret shows where a text field's focus is.
    if (is_text_editor(ui.ctx(), *focused)) return std::nullopt;
    const auto place = ui.focused_place();
    if (!place || !place->rect.is_positive()) return std::nullopt;
    const std::optional<float> own = ring_radius(ui.ctx(), *focused);
    // The ring lies outside the widget, so its corners are rounder: a remembered radius of 6
    // becomes 8. Widgets that stored none get 8 too.
    const float radius = own ? *own + 2 : 8.0f;
    return FocusRing{place->layer, place->clip.expand(2), place->rect.expand(4), radius};
}

void paint_ring(ui_toolkit::Ui& ui, Color color) {
    const auto ring = ring_geometry(ui);
    if (!ring) return;
    auto painter = ui.painter_on(ring->layer, ring->clip);
    painter.rect(ring->rect, whole_radius(ring->radius), Color::transparent(), {2, color});
}

}  // namespace kestrune_ui_kit::focus
