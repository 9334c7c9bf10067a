#pragma once

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {

// Three stroked circles of one radius, wide and faint to narrow and
// bright, in the ring cyan: the rim several math scenes roll or bounce in.
inline void draw_cyan_ring(SceneCanvas& canvas, ui_toolkit::Vec2 center, float radius) {
    canvas.painter.circle(center, radius, {}, {9.0F, scale_color(kRingCyan, 0.06F)});
    canvas.painter.circle(center, radius, {}, {5.0F, scale_color(kRingCyan, 0.15F)});
    canvas.painter.circle(center, radius, {}, {2.5F, kRingCyan});
}

}  // namespace vorlinth_desktop
