#pragma once

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Scenes of things moving in straight lines until they meet: balls whose
// equal chords draw a star polygon, a ball bouncing at 45° to a corner of
// its box, the gardener's ellipse and bugs chasing each other round a
// polygon.
namespace vorlinth_desktop {

void paint_collision_star(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_corner_bounce(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_gardener_ellipse(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_pursuit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

// A distance folded into [0, length] by reflection, as a ball bouncing
// between two walls `length` apart sees it.
double corner_bounce_fold(double s, double length);

}  // namespace vorlinth_desktop
