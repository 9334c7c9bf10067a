/*
 * Hands out toolbar slots from right to left, centred on one line, until one would start left of
 * the floor.
 */
#include "vorlinth_app_widgets/toolbar_run.hpp"

namespace vorlinth_app_widgets {

std::optional<ui_toolkit::Rect> ToolbarRun::take(ui_toolkit::Vec2 size, float gap) {
    const ui_toolkit::Rect slot{{right - size.x, centre - size.y / 2}, {right, centre + size.y / 2}};
    if (closed || slot.min.x < floor) {
        // The run stays closed after the first slot that does not fit, so a later, narrower item
        // cannot take a place ahead of one that was left out.
        closed = true;
        return std::nullopt;
    }
    right = slot.min.x - gap;
    return slot;
}

}  // namespace vorlinth_app_widgets
