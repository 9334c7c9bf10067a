#pragma once

#include <array>
#include <cstdint>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Scenes in which a stream of pseudo-random particles builds a
// distribution: a Galton board whose balls mostly keep their direction, and
// the double slit's interference fringes. A particle's fate is a function
// of its id alone, its place of its age.
namespace vorlinth_desktop {

// A Galton ball's position after each of the 12 peg rows (0 before the
// first), one step left or right at a time.
using GaltonPath = std::array<int, 13>;
GaltonPath galton_ball_path(std::uint64_t id);
// The bin a path ends in, 0 to 12.
int galton_bin(const GaltonPath& path);

// Where a double-slit particle lands across the screen, in [-1, 1): the
// first of its 40 candidates the fringe pattern accepts, 0 when none is.
float double_slit_offset(std::uint64_t id);

void paint_galton_board(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_double_slit(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

}  // namespace vorlinth_desktop
