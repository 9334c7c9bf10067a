#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"

namespace ui_toolkit::qt {

// The windings of a pixel column's eight sub-rows, side by side.
typedef std::int16_t UnionNarrowLanes __attribute__((vector_size(16)));
typedef std::int32_t UnionWideLanes __attribute__((vector_size(32)));

// Paints the union of polygons in one colour, scanline by scanline: every
// pixel's share of 32 samples (the coverage mask's pattern) inside any of
// them, blended once. A stroke's segments and joins go in as pieces that
// overlap, and the overlaps neither darken a translucent colour nor cost a
// second pass: all pieces' edges are walked together, so the cost follows
// the edges' crossings and the pixels the shape covers.
//
// A sample is inside where the pieces' edges crossing its sub-row at or
// left of it add up to a winding other than zero. Each crossing is counted
// where it falls (no sorting of edges), a band of rows at a time; then each
// row is swept left to right with the winding of its eight sub-rows, sample
// by sample only in pixels an edge crosses, and a run of pixels between two
// such at the one coverage the windings give.
class UnionRaster {
public:
    // A polygon in the target's pixels, either winding; closed implicitly.
    void add(std::span<const Vec2> polygon);
    // Paints what was added over the target (source over) inside `bounds`
    // and starts afresh.
    void paint(RasterTarget target, PixelBounds bounds, Color color);

private:
    struct Edge {
        float y0, y1, x0, dxdy;
        int dir;
    };
    // What one worker walking a share of the bands needs of its own.
    struct Scratch {
        std::vector<std::uint32_t> active{};  // indices into edges_ of edges reaching the band
        // Per pixel of the band: the winding each crossing adds, by sample
        // column (4) and sub-row (8); 16- or 32-bit lanes, as the edges'
        // count needs. Emptied as it is swept.
        std::vector<UnionNarrowLanes> narrow{};
        std::vector<UnionWideLanes> wide{};
        std::vector<std::uint64_t> crossed{};  // per band row, a bit per pixel an edge crosses
    };
    // The rows of the shape, in bands of `band_rows_`; a share walks the
    // bands `share`, `share + shares`, ...
    template <class Lanes>
    void paint_share(Scratch& scratch, RasterTarget target, PixelBounds bounds, int row0, int row1, int share,
                     int shares);
    template <class Lanes>
    void count_crossings(Scratch& scratch, const Edge& e, PixelBounds bounds, int band0, int band1) const;
    template <class Lanes>
    void sweep_row(Scratch& scratch, RasterTarget target, PixelBounds bounds, int y, int band_row) const;
    void blend_run(std::uint32_t* row, int x0, int x1, int samples) const;

    std::vector<Edge> edges_{};
    std::vector<Scratch> scratch_{};
    int band_width_ = 0, words_per_row_ = 0, band_rows_ = 1;
    std::uint32_t shade_[kSamplesPerPixel + 1]{};
    std::uint32_t keep_[kSamplesPerPixel + 1]{};
    Color shaded_{};  // the colour shade_ and keep_ hold (none at first: a transparent one paints nothing)
};

}  // namespace ui_toolkit::qt
