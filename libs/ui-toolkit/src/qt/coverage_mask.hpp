#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "qt/mesh_raster.hpp"
#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit::qt {

// Pixels of a raster target, half-open.
struct PixelBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The samples of one pixel a convex polygon covers: 32 of them, on eight
// rows of four, each row shifted by a different eighth of a column so no two
// samples share a column either (edges close to vertical or horizontal then
// get as many shades as diagonal ones).
using SampleBits = std::uint32_t;
inline constexpr int kSamplesPerPixel = 32;

// x * a / 255, rounded, for bytes.
inline std::uint32_t coverage_mul255(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// How many samples the bits hold (without a popcount instruction assumed,
// std::popcount is a library call).
inline int coverage_popcount(SampleBits v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

// `src` over `dst`, both premultiplied 0xAARRGGBB; `keep` is 255 - src's alpha.
inline std::uint32_t coverage_over(std::uint32_t dst, std::uint32_t src, std::uint32_t keep) {
    if (keep == 0) return src;
    std::uint32_t out = 0;
    for (int ch = 0; ch < 32; ch += 8)
        out |= std::min<std::uint32_t>(255, ((src >> ch) & 0xff) + coverage_mul255((dst >> ch) & 0xff, keep)) << ch;
    return out;
}

// The colour at each share of a pixel's samples (0 to 32), and what it
// leaves of the pixel under it.
void coverage_shades(Color color, std::uint32_t (&shade)[kSamplesPerPixel + 1],
                     std::uint32_t (&keep)[kSamplesPerPixel + 1]);

// Where one sub-row of samples (0 to 7) lies in a pixel, and how far its
// first column is shifted: columns sit at (c + offset) / 4, c = 0 to 3.
inline constexpr float kSampleRowY[8] = {0.0625f, 0.1875f, 0.3125f, 0.4375f, 0.5625f, 0.6875f, 0.8125f, 0.9375f};
inline constexpr float kSampleRowOffset[8] = {0.0625f, 0.6875f, 0.3125f, 0.9375f, 0.5625f, 0.1875f, 0.8125f, 0.4375f};

// ceil(v) for a value well within int's range: std::ceil is a library call
// where the processor has no rounding instruction, and this runs for every
// sub-row of every small polygon.
inline int coverage_ceil(float v) {
    const int i = static_cast<int>(v);
    return i + (static_cast<float>(i) < v);
}

// Calls `f(x, y, bits)` for every pixel the convex polygon (vertices in
// pixels, either winding) covers samples of, inside `bounds`, row by row. A
// sample on an edge belongs to the polygon on one side of it only, so
// polygons sharing an edge cover each sample once between them. A polygon
// with a vertex that is not finite covers nothing.
template <class F>
void for_each_covered(std::span<const Vec2> polygon, PixelBounds bounds, F&& f) {
    if (polygon.size() < 3 || bounds.empty()) return;
    // The polygon's edges top to bottom, horizontal ones left out. The same
    // edge of two polygons is walked in the same direction here, so both
    // find the same crossings.
    struct Edge {
        float y0, y1, x0, dxdy;
    };
    Edge edges_buf[8];
    std::vector<Edge> edges_more;
    Edge* edges = edges_buf;
    if (polygon.size() > 8) {
        edges_more.resize(polygon.size());
        edges = edges_more.data();
    }
    std::size_t edge_count = 0;
    float y_min = polygon[0].y, y_max = polygon[0].y;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
        y_min = std::min(y_min, a.y);
        y_max = std::max(y_max, a.y);
        if (a.y == b.y) continue;
        if (b.y < a.y) std::swap(a, b);
        edges[edge_count++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
    }
    // Top to bottom, so each sub-row looks only at the edges it crosses
    // (two, the polygon being convex), however many sides it has.
    std::sort(edges, edges + edge_count, [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::size_t next_edge = 0;
    Edge* active_buf[8];
    std::vector<Edge*> active_more;
    std::size_t active_count = 0;
    Edge** active = active_buf;
    if (edge_count > 8) {
        active_more.resize(edge_count);
        active = active_more.data();
    }
    const int row0 = std::max(bounds.y0, static_cast<int>(std::floor(std::max(y_min, static_cast<float>(bounds.y0)))));
    const int row1 = std::min(bounds.y1, static_cast<int>(std::ceil(std::min(y_max, static_cast<float>(bounds.y1)))));
    const float x_lo = static_cast<float>(bounds.x0), x_hi = static_cast<float>(bounds.x1);
    for (int y = row0; y < row1; ++y) {
        // Per pixel of this row, the bits of its eight sub-rows; the span of
        // pixels touched grows as sub-rows are scanned.
        int span0 = bounds.x1, span1 = bounds.x0;
        int k0s[8], k1s[8];
        for (int s = 0; s < 8; ++s) {
            k0s[s] = k1s[s] = 0;
            const float yy = static_cast<float>(y) + kSampleRowY[s];
            float xl = 0, xr = 0;
            bool any = false;
            while (next_edge < edge_count && edges[next_edge].y0 <= yy)
                active[active_count++] = &edges[next_edge++];
            std::size_t kept = 0;
            for (std::size_t i = 0; i < active_count; ++i)
                if (active[i]->y1 > yy) active[kept++] = active[i];
            active_count = kept;
            for (std::size_t i = 0; i < active_count; ++i) {
                const Edge& e = *active[i];
                const float x = e.x0 + (yy - e.y0) * e.dxdy;
                if (!any) {
                    xl = xr = x;
                    any = true;
                } else {
                    xl = std::min(xl, x);
                    xr = std::max(xr, x);
                }
            }
            if (!any) continue;
            xl = std::clamp(xl, x_lo, x_hi);
            xr = std::clamp(xr, x_lo, x_hi);
            // Sample columns k (at (k + offset) / 4) with xl <= x < xr.
            const float o = kSampleRowOffset[s];
            k0s[s] = coverage_ceil(xl * 4 - o);
            k1s[s] = coverage_ceil(xr * 4 - o);
            if (k1s[s] <= k0s[s]) continue;
            span0 = std::min(span0, k0s[s] >> 2);
            span1 = std::max(span1, ((k1s[s] - 1) >> 2) + 1);
        }
        span0 = std::max(span0, bounds.x0);
        span1 = std::min(span1, bounds.x1);
        if (span1 <= span0) continue;
        // Pixels every sub-row covers whole, between the rim's.
        int inner0 = span1, inner1 = span1;
        {
            inner0 = span0;
            inner1 = span1;
            for (int s = 0; s < 8; ++s) {
                inner0 = std::max(inner0, (k0s[s] + 3) >> 2);
                inner1 = std::min(inner1, k1s[s] >> 2);
            }
            if (inner1 <= inner0) inner0 = inner1 = span1;
        }
        auto rim = [&](int x) {
            SampleBits bits = 0;
            for (int s = 0; s < 8; ++s) {
                const int c0 = std::max(k0s[s] - 4 * x, 0), c1 = std::min(k1s[s] - 4 * x, 4);
                if (c1 > c0) bits |= ((1u << c1) - (1u << c0)) << (4 * s);
            }
            if (bits) f(x, y, bits);
        };
        for (int x = span0; x < inner0; ++x)
            rim(x);
        for (int x = inner0; x < inner1; ++x)
            f(x, y, ~SampleBits{0});
        for (int x = inner1; x < span1; ++x)
            rim(x);
    }
}

// The union of convex polygons, as samples per pixel, painted in one colour:
// where polygons overlap (the joins of a stroke, the seams between its
// segments) the colour is blended once, as one shape. Only the 16 x 16
// tiles that are touched are stored, so a long thin shape across a large
// area costs what its pixels cost.
class CoverageMask {
public:
    // Starts an empty mask that keeps what lands inside `bounds`.
    void begin(PixelBounds bounds);
    void add(std::span<const Vec2> polygon);
    // Whether the polygon covers a sample the mask already holds.
    bool overlaps(std::span<const Vec2> polygon);
    bool empty() const { return covered_.empty(); }
    // Paints the covered samples' share of `color` (premultiplied) over the
    // target, source over, and empties the mask.
    void composite(RasterTarget target, Color color);


private:
    void cover(int x, int y, SampleBits bits);
    // Where the pixel's samples are kept, its tile taken into use if new.
    SampleBits& slot(int x, int y);
    SampleBits held(int x, int y) const;

    PixelBounds bounds_{};
    int tiles_w_ = 0;
    std::vector<std::int32_t> tile_of_{};  // per tile of the bounds: index into pool_, or -1
    std::vector<SampleBits> pool_{};       // 256 pixels per tile in use
    std::vector<std::int32_t> touched_{};  // tiles in use, in the order they were touched
    // Each covered pixel once: where its samples are kept, and where it is.
    struct Covered {
        std::uint32_t sample_at;
        std::int32_t x, y;
    };
    std::vector<Covered> covered_{};
};

}  // namespace ui_toolkit::qt
