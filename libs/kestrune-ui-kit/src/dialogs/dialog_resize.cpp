// The eight resize handles over a user-sized dialog's border.
#include <array>

#include "kestrune_ui_kit/dialogs/dialog.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

using ui_toolkit::CursorShape;

// Indexed by the value of ResizeHandle, in the same order as the factor tables in
// dialog_geometry.cpp.
constexpr std::array<CursorShape, 8> handle_cursor{
    CursorShape::ResizeHorizontal, CursorShape::ResizeHorizontal, CursorShape::ResizeVertical,
    CursorShape::ResizeVertical,   CursorShape::ResizeNwSe,       CursorShape::ResizeNeSw,
    CursorShape::ResizeNeSw,       CursorShape::ResizeNwSe,
};

bool always_active(ResizeHandle h) {
    // These three grow the window without moving its top left corner, so they also work on a
    // window that stays in place.
    return h == ResizeHandle::Right || h == ResizeHandle::Bottom || h == ResizeHandle::BottomRight;
}

}  // namespace

Id edge_id(Id dialog, ResizeHandle handle) {
    if (handle == ResizeHandle::BottomRight) return dialog.with("kestrune_ui_kit::dialog::grip");
    return dialog.with("kestrune_ui_kit::dialog::edge").with(static_cast<std::uint64_t>(handle));
}

ResizeEvent resize_handles(ui_toolkit::Ui& ui, const ResizeSettings& s, Rect outer, Vec2 size,
                           const WidgetTheme& theme) {
    const Vec2 maximum{std::max(s.screen.width() - 40, 200.0f), std::max(s.screen.height() - 40, 200.0f)};
    // Keeps the minimum from passing the maximum, as the clamp in resize_step requires. With a
    // maximum of 360, a minimum of 500 becomes 360.
    const Vec2 minimum{std::min(s.minimum.x, maximum.x), std::min(s.minimum.y, maximum.y)};
    ResizeEvent event;
    for (std::uint8_t n = 0; n < 8; ++n) {
        const auto h = static_cast<ResizeHandle>(n);
        if (!s.all_sides && !always_active(h)) continue;
        const Rect zone = handle_rect(outer, h);
        const bool grip = h == ResizeHandle::BottomRight;
        const ui_toolkit::Response r =
            ui.interact(zone, edge_id(s.dialog, h),
                        grip ? ui_toolkit::Sense{.drag = true, .focus = true} : ui_toolkit::Sense::draggable());
        if (r.hovered || r.dragged) ui.set_cursor(handle_cursor[n]);
        if (r.dragged) {
            const Vec2 next = resize_step(size, h, r.drag_delta, minimum, maximum);
            // The size before the step goes along with the new one, so open() can add the
            // difference to the outer rect. The handle tells it which edge must stay still.
            event = {next.x, next.y, size.x, size.y, n};
        }
        if (!grip) continue;
        ui.describe(r.id, ui_toolkit::AccessRole::Other, s.grip_label, zone);
        const Color colour = r.hovered || r.dragged ? theme.accent : theme.text_muted.faded(0.6f);
        // A square of 14 set 3 in from the corner, so it covers only part of the 14 point zone
        // that takes the drag.
        const Rect icon{outer.max - Vec2{17, 17}, outer.max - Vec2{3, 3}};
        ui_toolkit::Painter p = ui.painter();
        p.set_clip(icon.expand(1).intersect(ui.clip_rect()));
        paint_icon(ui.ctx(), p, icon, Icon::ResizeGrip, colour);
    }
    return event;
}

}  // namespace kestrune_ui_kit::dialog
