#pragma once

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Scenes about shapes: the four-dimensional cube turning in three planes,
// projected twice in perspective, and the Koch snowflake's six steps.
namespace vorlinth_desktop {

void paint_tesseract(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_koch_snowflake(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

}  // namespace vorlinth_desktop
