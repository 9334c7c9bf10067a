#pragma once

#include <functional>

#include "ui_toolkit/shapes.hpp"

namespace ui_toolkit {

// Paints what `body` draws as one picture over `rect` at no more than
// `max_pixels_per_point` pixels a point, smoothly scaled up to the device:
// for soft pictures that move every frame (the scenes), which at 2x cost
// four times the pixels of 1x. The picture is halved where the device has at
// least twice that density (2x for a most of 1), and painted as it is
// elsewhere (1x, 1.5x), so there it is the same to the byte as `body`'s
// shapes painted straight. The body's painter has this one's clip,
// opacity, density and visibility. A group counts as new drawing in every
// frame: its rectangle is repainted whole.
void paint_soft_group(Painter& painter, Rect rect, float max_pixels_per_point,
                      const std::function<void(Painter&)>& body);

}  // namespace ui_toolkit
