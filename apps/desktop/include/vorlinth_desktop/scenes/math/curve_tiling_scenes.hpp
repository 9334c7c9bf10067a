#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Four scenes on a classical curve or tiling: a parabolic mirror sending
// vertical rays to its focus, beads on an inverted cycloid that all reach
// the bottom together, circles growing into a honeycomb, and the
// times-table chords of a circle that draw a caustic. Each is a pure
// function of its rect and time.
namespace vorlinth_desktop {

void paint_parabolic_mirror(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_tautochrone(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_honeycomb(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_caustic(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

namespace curve_scenes {

// One open polyline painted wide and faint, then narrow in ring cyan.
void draw_glow_path(SceneCanvas& canvas, std::span<const ui_toolkit::Vec2> points);

// The mirror's shape in a content rect: vertex height, half-width and focal
// length (the rim stands 0.45·h above the vertex).
struct MirrorShape {
    float vertex_y = 0;
    float half_width = 0;
    float focal = 0;
};
MirrorShape mirror_shape(ui_toolkit::Rect content);

// Where bead j (0 to 5) sits on the cycloid at time tau, as its parameter
// angle: 0 at the bottom, positive to the right.
float tautochrone_parameter(int bead, double tau);
// All six beads stand near the bottom together.
bool tautochrone_flash(double t);

// 0 for the first 2 s of each 8 s, rising to 1 at 6 s, then holding.
float honeycomb_growth(double t);
// The cell size and the columns and rows considered; none when the counts
// do not fit a 32-bit number.
struct HoneycombGrid {
    float size = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};
std::optional<HoneycombGrid> honeycomb_grid(ui_toolkit::Rect content);

// 2, 3, 4, 5, 6, a new one every 9 s.
std::uint32_t caustic_multiplier(double t);
// How many of the 200 chords show.
std::uint32_t caustic_chords(double t);

}  // namespace curve_scenes
}  // namespace vorlinth_desktop
