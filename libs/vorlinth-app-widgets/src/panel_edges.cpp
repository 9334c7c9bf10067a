/*
 * Finds the strip one unit wide along an edge of a rect, and paints lines one physical pixel wide.
 */
#include "vorlinth_app_widgets/panel_edges.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {

// The strip lies inside the rect: for x from 10 to 50, the End strip is 49 to 50.
ui_toolkit::Rect edge_strip(ui_toolkit::Rect rect, EdgeSide side, EdgeAxis axis) {
    const bool start = side == EdgeSide::Start;
    if (axis == EdgeAxis::Vertical) {
        const float x = start ? rect.min.x : rect.max.x - 1;
        return {{x, rect.min.y}, {x + 1, rect.max.y}};
    }
    const float y = start ? rect.min.y : rect.max.y - 1;
    return {{rect.min.x, y}, {rect.max.x, y + 1}};
}

void paint_hairline(ui_toolkit::Painter& painter, bool horizontal, ui_toolkit::Rect strip, ui_toolkit::Color color) {
    // The tiny minimum avoids a division by zero.
    const float ppp = std::max(painter.pixels_per_point(), 1.1920929e-7f);
    const float width = 1 / ppp;
    const float middle = horizontal ? strip.center().y : strip.center().x;
    // Snaps to the middle of a physical pixel: at 2 pixels per point, 49.5 becomes 49.75.
    const float c = (std::round(middle * ppp - 0.5f) + 0.5f) / ppp;
    const ui_toolkit::Stroke stroke{.width = width, .color = color};
    if (horizontal)
        painter.line({strip.min.x, c}, {strip.max.x, c}, stroke);
    else
        painter.line({c, strip.min.y}, {c, strip.max.y}, stroke);
}

}  // namespace vorlinth_app_widgets
