#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"

namespace ui_toolkit::qt {

// A shape covered by each pixel's distance from it instead of by samples: a
// segment of a thin stroke (a few pixels wide) or a small filled disc, in the
// target's pixels. A pixel's level (0 to 255) is how much of a smoothed edge
// a pixel wide lies inside; the pieces of one shape count the highest level
// any of them gives a pixel, so a stroke's joins blend once.
struct LevelPiece {
    Vec2 a{}, d{}, u{};  // a segment's start, its end less its start, its direction; a disc's centre in `a`
    float len = 0;       // a segment's length; a disc's highest coverage (its area below a pixel across)
    float half = 0;      // half the stroke's width; a disc's radius
    float reach = 0, row_reach = 0, x_min = 0, x_max = 0;
    bool disc = false, flat_a = false, flat_b = false;
    int row0 = 0, row1 = 0;  // the rows it reaches within the bounds it was made for
};

// One segment from a to b, `half` the width; `flat_a`/`flat_b` cut it square
// at that end, else it ends round. Nothing when it reaches no row of the
// bounds or has no length.
std::optional<LevelPiece> thin_segment_piece(Vec2 a, Vec2 b, float half, bool flat_a, bool flat_b, PixelBounds bounds);

// A thin stroke along points, as its segments: ends flat at the first and
// last point, corners between rounded, which at this width shows as the
// miter would.
void thin_stroke_pieces(std::span<const Vec2> points, bool closed, float width, PixelBounds bounds,
                        std::vector<LevelPiece>& out);

// A small filled circle by each pixel's distance from the centre: a pass
// over its few pixels, where an outline's scanline costs more than the
// circle.
std::optional<LevelPiece> small_disc_piece(Vec2 center, float radius, PixelBounds bounds);

// Row y of the piece: each pixel's level raised to the piece's where that is
// higher (`levels` indexed from bounds.x0), and [lo, hi) widened to the
// pixels it gave a level.
void cover_level_row(const LevelPiece& piece, PixelBounds bounds, int y, std::uint8_t* levels, int& lo, int& hi);

// `color` (premultiplied) over row[lo, hi), source over, each pixel at its
// level's share; level 0 leaves a pixel as it was. The row and its levels
// are `width` long, the levels past `hi` zero.
void blend_level_row(std::uint32_t* row, const std::uint8_t* levels, int lo, int hi, int width, Color color);

// How many pixels the piece looks at, for sharing work among threads.
double level_piece_pixels(const LevelPiece& piece);

}  // namespace ui_toolkit::qt
