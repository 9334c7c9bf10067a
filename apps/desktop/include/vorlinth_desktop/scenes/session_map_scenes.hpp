#pragma once

#include <span>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// The scenes that place the open sessions on a map: a star of nodes around
// this computer with traffic flowing in ("network"), blips under a radar
// sweep ("radar") and pins on a turning wire-frame globe ("globe").
namespace vorlinth_desktop {

// A point of the globe as drawn, with its depth (positive on the side
// facing the viewer).
struct GlobePoint {
    ui_toolkit::Vec2 at;
    float depth = 0;
};

// Latitude φ and longitude λ (radians) on a sphere of radius R at c, turned
// by the spin σ about the vertical axis and tilted towards the viewer by τ.
GlobePoint globe_project(ui_toolkit::Vec2 c, float radius, double latitude, double longitude, double spin, double tilt);

// The points as line segments between neighbours: in the primary colour
// where a segment lies in front (its two depths average above 0), dim
// behind. Runs of segments of one colour go out as one open path.
void paint_depth_polyline(SceneCanvas& canvas, const kestrune_ui_kit::SceneTheme& theme,
                          std::span<const GlobePoint> points);

// How fast traffic runs into a node (0 .. 1) and how many dots show it.
float network_traffic_level(const vorlinth_triggers::SessionMetricsRow& session);
unsigned network_traffic_dots(float level);

// A radar blip's bearing (radians) by the session's place in the list.
float radar_bearing(std::size_t index);

void paint_network_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                         const SceneFeed& feed);
void paint_radar_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed);
void paint_globe_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed);

}  // namespace vorlinth_desktop
