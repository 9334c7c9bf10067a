#pragma once

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// The scenes of pure motion, with no session data: a flight through a
// twisting tunnel with stars streaming outwards ("tunnel") and 24
// pendulums whose bobs form travelling waves and line up every 40 seconds
// ("pendulum").
namespace vorlinth_desktop {

// A tunnel star: its bearing (radians) and its depth at the scene's start.
struct TunnelStar {
    float bearing;
    double start_depth;
};
TunnelStar tunnel_star(std::uint64_t k);

// How far the pendulums are lined up (1 at the start of each 40-second
// cycle, 0 in its middle).
double pendulum_alignment(double t);

void paint_tunnel_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme);
void paint_pendulum_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                          const kestrune_ui_kit::SceneTheme& theme);

// As the scene table calls them; the feed is not read.
inline void paint_tunnel_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                               const kestrune_ui_kit::SceneTheme& theme, const SceneFeed&) {
    paint_tunnel_scene(canvas, rect, t, theme);
}
inline void paint_pendulum_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                                 const kestrune_ui_kit::SceneTheme& theme, const SceneFeed&) {
    paint_pendulum_scene(canvas, rect, t, theme);
}

}  // namespace vorlinth_desktop
