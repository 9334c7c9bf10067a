#pragma once

#include <cstdint>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Scenes that grow a picture from a simple numeric rule over a fixed cycle:
// Collatz trajectories, the sunflower's seed spiral and the chaos game.
namespace vorlinth_desktop {

// n, f(n), f(f(n)), … with f halving even values and taking 3m + 1 of odd
// ones; ends at the first 1 or at 400 values, whichever comes first.
std::vector<std::uint64_t> collatz_sequence(std::uint64_t n);

void paint_collatz(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_sunflower(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_chaos_game(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

}  // namespace vorlinth_desktop
