#pragma once

#include <cmath>
#include <cstdint>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

// Small rules the classic scenes share: cycles taken from the scene clock,
// whole steps of it, and the "width 0 when the colour does not show" rule
// of their strokes.
namespace vorlinth_desktop {

// The remainder of x divided by period, in [0, period); 0 for a value that
// is no number.
inline double scene_cycle(double x, double period) {
    double r = std::fmod(x, period);
    if (r < 0) r += period;
    if (!(r >= 0) || r >= period) r = 0;
    return r;
}

// floor(x) mod n as a whole number (0 for n = 0, a negative x or no number).
inline std::uint64_t scene_step_mod(double x, std::uint64_t n) {
    if (n == 0) return 0;
    return scene_whole<std::uint64_t>(std::floor(x)) % n;
}

// A stroke that draws nothing when its colour is fully transparent.
inline ui_toolkit::Stroke scene_stroke(float width, ui_toolkit::Color color) {
    return {color.a == 0 ? 0.0F : width, color};
}

// A circle outline (no fill).
inline void scene_ring(SceneCanvas& canvas, ui_toolkit::Vec2 center, float radius, float width,
                       ui_toolkit::Color color) {
    canvas.painter.circle(center, radius, ui_toolkit::Color::transparent(), {width, color});
}

}  // namespace vorlinth_desktop
