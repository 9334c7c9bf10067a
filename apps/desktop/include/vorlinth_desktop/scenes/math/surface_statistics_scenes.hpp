#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// Archimedes' squeeze of π between two polygons, a turning Möbius strip
// with an ant on its one side, a turning wireframe Klein bottle, and the
// Ising model relaxing at a slowly swinging temperature. The first three
// are pure functions of their rect and time; the Ising grid is kept in the
// GUI context's memory and advances by one sweep per painted frame.
namespace vorlinth_desktop {

void paint_archimedes_pi(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_mobius_strip(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_klein_bottle(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);
void paint_ising(SceneCanvas& canvas, ui_toolkit::Rect rect, double t);

// One Ising grid: +1 or −1 per cell, row by row, and its generator.
struct IsingState {
    std::vector<std::int8_t> spins;
    std::int64_t cols = 0;
    std::int64_t rows = 0;
    std::uint64_t rng = 0;
};

namespace surface_scenes {

// The polygons' sides at t: 6, 12, … 192, doubling every 2.2 s.
std::uint32_t pi_sides(double t);
// "6 sides: 3.00000 < π < 3.46410" and so on.
std::string pi_subtitle(std::uint32_t sides);

// The ant's band offset: 0.19 for its first lap, −0.19 for the second.
float mobius_ant_offset(double t);

// The cell size and the grid's columns and rows for a content rect.
struct IsingGrid {
    float cell = 0;
    std::int64_t cols = 0;
    std::int64_t rows = 0;
};
IsingGrid ising_grid(ui_toolkit::Rect content);
// From 3.6 down to 1.4 and back every 12 s.
float ising_temperature(double t);
// The Metropolis rule for one attempt with draw u in [0, 1).
bool ising_flips(int delta_e, float temperature, float u);
IsingState ising_fresh_state(std::int64_t cols, std::int64_t rows);
// cols·rows attempts.
void ising_sweep(IsingState& state, float temperature);
// Where a grid of this size is kept.
ui_toolkit::Id ising_state_id(std::int64_t cols, std::int64_t rows);
// Grids of at most this many sizes are kept (one per workspace area); the
// least recently painted goes first.
inline constexpr std::size_t kIsingKeptGrids = 9;

}  // namespace surface_scenes
}  // namespace vorlinth_desktop
