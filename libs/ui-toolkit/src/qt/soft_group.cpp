/*
 * Records what the body paints into a list of its own, then gives the outer painter one callback
 * that passes the whole list to `qt::paint_group`.
 */
#include "ui_toolkit/soft_group.hpp"

#include <memory>

#include "qt/paint.hpp"

namespace ui_toolkit {

void paint_soft_group(Painter& painter, Rect rect, float max_pixels_per_point,
                      const std::function<void(Painter&)>& body) {
    auto shapes = std::make_shared<DrawList>();
    Painter inner(*shapes, painter.clip());
    inner.set_opacity(painter.opacity());
    inner.set_pixels_per_point(painter.pixels_per_point());
    inner.set_invisible(painter.invisible());
    body(inner);
    // The body has already run by now; the callback shares ownership of the list and copies
    // `rect`, so it needs nothing from this call's stack.
    painter.callback(rect, std::make_shared<const PaintCallback>(
                               [shapes = std::shared_ptr<const DrawList>(std::move(shapes)), rect,
                                max_pixels_per_point](const PaintCallbackInfo&) {
                                   qt::paint_group(*shapes, rect, max_pixels_per_point);
                               }));
}

}  // namespace ui_toolkit
