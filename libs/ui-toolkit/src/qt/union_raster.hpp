#pragma once

#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"

namespace ui_toolkit::qt {

// Paints the union of polygons in one colour, scanline by scanline: every
// pixel's share of 32 samples (the coverage mask's pattern) inside any of
// them, blended once. A stroke's segments and joins go in as pieces that
// overlap, and the overlaps neither darken a translucent colour nor cost a
// second pass: all pieces' edges are walked together, each sub-row of
// samples once, so the cost follows the rows and pixels the shape covers.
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
        float x;  // where it crosses the sub-row being walked
        int dir;
    };
    void cover_span(int sub_row, float xl, float xr, PixelBounds bounds);
    void blend_row(RasterTarget target, int y, PixelBounds bounds);
    void shade(Color color);

    std::vector<Edge> edges_{};
    std::vector<Edge*> active_{};
    std::vector<SampleBits> row_{};  // the row's samples, from the bounds' left edge
    int row_lo_ = 0, row_hi_ = 0;  // the row's touched pixels lie in [row_lo_, row_hi_)
    std::uint32_t shade_[kSamplesPerPixel + 1]{};
    std::uint32_t keep_[kSamplesPerPixel + 1]{};
    Color shaded_{};  // the colour shade_ and keep_ hold (none at first: a transparent one paints nothing)
};

}  // namespace ui_toolkit::qt
