#pragma once

#include <cstdint>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// Self-similar figures that grow step by step: a paper-folding dragon
// curve folded up to 13 times that turns into four dragons and unfolds
// again ("dragon"), and a triangle subdivided into the Sierpinski pattern
// down to depth 7 ("sierpinski").
namespace vorlinth_desktop {

// The dragon curve of `folds` folds (1 to 20; 0 counts as 1) in its own
// unit steps from (0, 0), heading `start` radians; `progress` (0 .. 1)
// opens its last fold, so 0 traces the curve of one fold less out and back.
std::vector<ui_toolkit::Vec2> dragon_curve(std::uint32_t folds, float progress, float start);

// What one frame of the dragon scene paints: one or two layers, in order.
struct DragonLayer {
    unsigned copies = 1;  // 1, or 4 dragons around a common point
    std::uint32_t folds = 1;
    float progress = 1;
    float alpha = 1;
    friend bool operator==(const DragonLayer&, const DragonLayer&) = default;
};
std::vector<DragonLayer> dragon_layers(double t);

// A triangle of the Sierpinski scene, corners in order.
struct SierpinskiTriangle {
    ui_toolkit::Vec2 a, b, c;
};
// Each triangle replaced by its three corner triangles, `depth` times over.
std::vector<SierpinskiTriangle> sierpinski_subdivide(SierpinskiTriangle base, unsigned depth);

void paint_dragon_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme);
void paint_sierpinski_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                            const kestrune_ui_kit::SceneTheme& theme);

// As the scene table calls them; the feed is not read.
inline void paint_dragon_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                               const kestrune_ui_kit::SceneTheme& theme, const SceneFeed&) {
    paint_dragon_scene(canvas, rect, t, theme);
}
inline void paint_sierpinski_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                                   const kestrune_ui_kit::SceneTheme& theme, const SceneFeed&) {
    paint_sierpinski_scene(canvas, rect, t, theme);
}

}  // namespace vorlinth_desktop
