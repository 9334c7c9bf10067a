#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"

// The scenes that show the sessions' monitoring figures as instruments:
// receive-rate traces on an oscilloscope grid ("scope") and a CPU and a
// memory gauge per session ("gauges").
namespace vorlinth_desktop {

// A receive rate as the scope labels it: "1.0 MB/s" from 1 MiB per second
// up, whole "KB/s" below, "—" when unknown.
std::string scope_rate_text(std::optional<double> bytes_per_second);

// The 49 points of an arc about g from angle a0 to a1 (radians).
std::vector<ui_toolkit::Vec2> gauge_arc_points(ui_toolkit::Vec2 g, float radius, float a0, float a1);

void paint_scope_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                       const SceneFeed& feed);
void paint_gauges_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme,
                        const SceneFeed& feed);

}  // namespace vorlinth_desktop
