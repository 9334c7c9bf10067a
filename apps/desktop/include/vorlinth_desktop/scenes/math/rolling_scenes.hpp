#pragma once

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Scenes about motion on circles: two planets weaving a rosette, the Tusi
// couple, a spirograph that closes after whole turns, and a square wheel on
// a road of catenary arcs.
namespace vorlinth_desktop {

void paint_orbits(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_tusi_couple(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_spirograph(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_square_wheel(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

// The most road arcs the square wheel lays: enough for any window, and a
// bound where the wheel is so small the arcs would be finer than a point.
inline constexpr std::size_t kSquareWheelMaxArcs = 256;

}  // namespace vorlinth_desktop
