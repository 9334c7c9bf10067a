/*
 * Paints the square of a check box and runs a check box that shows no text. bare_checkbox flips
 * the caller's bool before it describes and paints the control, so both show the new value in the
 * frame of the click. check_square only paints, so its caller must settle the state first.
 */
#include "kestrune_ui_kit/widgets/check_box.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "pixel_grid.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float square_radius = 3;
constexpr float focus_radius = 4;

}  // namespace

void check_square(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect square, const WidgetTheme& theme,
                  bool checked, bool hovered, bool enabled) {
    const Rect r = snapped_to_pixels(square, painter.pixels_per_point());
    if (checked) {
        painter.rect(r, square_radius, enabled ? theme.accent : theme.accent.faded(0.45f));
        paint_icon_styled(ctx, painter, r.expand(-2), Icon::Check, theme.accent_soft, {2.0f, 1.7f, 0});
        return;
    }
    const Color outline = !enabled ? theme.pressed : hovered ? theme.text_subtle : theme.border;
    painter.rect(r, square_radius, theme.surface, {1, outline, ui_toolkit::StrokeKind::Inside});
}

ui_toolkit::Response bare_checkbox(ui_toolkit::Ui& ui, const WidgetTheme& theme, bool& value, std::string_view label,
                                   float min_height, bool enabled) {
    // The area is at least 16 high and the square is centred in it later, so a min_height of 24
    // leaves 4 above and 4 below.
    const Rect rect = ui.allocate({16, std::max(min_height, 16.0f)});
    // The label isn't drawn: it tells this box from others and names it for accessibility.
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::choice::bare_checkbox").with(label);
    ui_toolkit::Response r =
        ui.interact(rect, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    // With enabled false the test stops before take_activation, so a disabled box doesn't answer
    // to the keyboard.
    if (enabled && (r.clicked || focus::take_activation(ui, r))) {
        value = !value;
        r.changed = true;
    }
    ui.describe_selectable(id, ui_toolkit::AccessRole::CheckBox, std::string(label), value, rect);
    focus::remember_radius(ui.ctx(), id, focus_radius);
    auto painter = ui.painter();
    check_square(ui.ctx(), painter, Rect::from_min_size(rect.center() - Vec2{8, 8}, {16, 16}), theme, value, r.hovered,
                 enabled);
    return r;
}

}  // namespace kestrune_ui_kit::choice
