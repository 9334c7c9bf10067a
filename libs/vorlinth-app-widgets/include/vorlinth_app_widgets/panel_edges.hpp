#pragma once
#include <cstdint>

#include "ui_toolkit/shapes.hpp"

namespace vorlinth_app_widgets {

enum class EdgeSide : std::uint8_t { Start, End };
enum class EdgeAxis : std::uint8_t {
    Vertical,    // a left or right edge, full height
    Horizontal,  // a top or bottom edge, full width
};

// A strip one point wide along one edge of `rect`.
ui_toolkit::Rect edge_strip(ui_toolkit::Rect rect, EdgeSide side, EdgeAxis axis);

// A line one physical pixel wide along the middle of `strip`, on a pixel's
// centre so it is never spread over two.
void paint_hairline(ui_toolkit::Painter& painter, bool horizontal, ui_toolkit::Rect strip, ui_toolkit::Color color);

}  // namespace vorlinth_app_widgets
