#include "qt/union_raster.hpp"

#include <algorithm>
#include <cmath>

namespace ui_toolkit::qt {

void UnionRaster::add(std::span<const Vec2> polygon) {
    if (polygon.size() < 3) return;
    float twice_area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
        twice_area += a.x * b.y - b.x * a.y;
    }
    // One winding for all, so overlapping pieces add up instead of
    // cancelling.
    const int turn = twice_area < 0 ? -1 : 1;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        int dir = turn;
        if (b.y < a.y) {
            std::swap(a, b);
            dir = -dir;
        }
        edges_.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), 0, dir});
    }
}

void UnionRaster::cover_span(int sub_row, float xl, float xr, PixelBounds bounds) {
    xl = std::clamp(xl, static_cast<float>(bounds.x0), static_cast<float>(bounds.x1));
    xr = std::clamp(xr, static_cast<float>(bounds.x0), static_cast<float>(bounds.x1));
    const float o = kSampleRowOffset[sub_row];
    const int k0 = static_cast<int>(std::ceil(xl * 4 - o)), k1 = static_cast<int>(std::ceil(xr * 4 - o));
    if (k1 <= k0) return;
    // Pixels p0 to p1 (inclusive): partial at either end, whole between.
    const int p0 = k0 >> 2, p1 = (k1 - 1) >> 2;
    const int shift = 4 * sub_row;
    auto put = [&](int x, SampleBits bits) {
        if (x < bounds.x0 || x >= bounds.x1) return;
        row_[static_cast<std::size_t>(x - bounds.x0)] |= bits << shift;
    };
    row_lo_ = std::min(row_lo_, std::max(p0, bounds.x0));
    row_hi_ = std::max(row_hi_, std::min(p1 + 1, bounds.x1));
    if (p0 == p1) {
        put(p0, (1u << (k1 - 4 * p0)) - (1u << (k0 - 4 * p0)));
        return;
    }
    put(p0, 0xfu & ~((1u << (k0 - 4 * p0)) - 1));
    const int whole0 = std::max(p0 + 1, bounds.x0), whole1 = std::min(p1, bounds.x1);
    if (whole1 > whole0) {
        SampleBits* whole = row_.data() + (whole0 - bounds.x0);
        for (int i = 0, n = whole1 - whole0; i < n; ++i)
            whole[i] |= 0xfu << shift;
    }
    put(p1, (1u << (k1 - 4 * p1)) - 1);
}

// The row's pixels between the leftmost and rightmost touched: a walk over
// the few untouched ones between costs less than listing the touched ones
// as each sub-row reaches them.
void UnionRaster::blend_row(RasterTarget target, int y, PixelBounds bounds) {
    std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.stride);
    for (int x = row_lo_; x < row_hi_; ++x) {
        SampleBits& bits = row_[static_cast<std::size_t>(x - bounds.x0)];
        if (!bits) continue;
        const int n = coverage_popcount(bits);
        bits = 0;
        std::uint32_t& dst = row[x];
        dst = coverage_over(dst, shade_[n], keep_[n]);
    }
    row_lo_ = bounds.x1;
    row_hi_ = bounds.x0;
}

void UnionRaster::shade(Color color) {
    coverage_shades(color, shade_, keep_);
}

void UnionRaster::paint(RasterTarget target, PixelBounds bounds, Color color) {
    bounds.x0 = std::max(bounds.x0, 0);
    bounds.y0 = std::max(bounds.y0, 0);
    bounds.x1 = std::min(bounds.x1, target.width);
    bounds.y1 = std::min(bounds.y1, target.height);
    if (edges_.empty() || bounds.empty() || color.a == 0) {
        edges_.clear();
        return;
    }
    if (color != shaded_) {
        shaded_ = color;
        shade(color);
    }
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    float y_top = edges_.front().y0, y_bottom = edges_.front().y1;
    for (const Edge& e : edges_)
        y_bottom = std::max(y_bottom, e.y1);
    const int row0 = static_cast<int>(std::floor(std::clamp(y_top, static_cast<float>(bounds.y0), static_cast<float>(bounds.y1))));
    const int row1 = static_cast<int>(std::ceil(std::clamp(y_bottom, static_cast<float>(bounds.y0), static_cast<float>(bounds.y1))));
    row_.assign(static_cast<std::size_t>(bounds.x1 - bounds.x0), 0);
    row_lo_ = bounds.x1;
    row_hi_ = bounds.x0;
    active_.clear();
    std::size_t next = 0;
    for (int y = std::max(row0, bounds.y0); y < std::min(row1, bounds.y1); ++y) {
        for (int s = 0; s < 8; ++s) {
            const float yy = static_cast<float>(y) + kSampleRowY[s];
            while (next < edges_.size() && edges_[next].y0 <= yy)
                active_.push_back(&edges_[next++]);
            // The active edges stay ordered by where they cross the last
            // sub-row; from one sub-row to the next few change places, so
            // an insertion sort costs little more than the walk itself.
            std::size_t kept = 0;
            for (Edge* e : active_) {
                if (e->y1 <= yy) continue;
                e->x = e->x0 + (yy - e->y0) * e->dxdy;
                active_[kept++] = e;
            }
            active_.resize(kept);
            for (std::size_t i = 1; i < active_.size(); ++i) {
                Edge* e = active_[i];
                std::size_t j = i;
                for (; j > 0 && active_[j - 1]->x > e->x; --j)
                    active_[j] = active_[j - 1];
                active_[j] = e;
            }
            // Nonzero: inside any piece.
            int winding = 0;
            float start = 0;
            for (const Edge* e : active_) {
                if (winding == 0) start = e->x;
                winding += e->dir;
                if (winding == 0) cover_span(s, start, e->x, bounds);
            }
        }
        if (row_lo_ < row_hi_) blend_row(target, y, bounds);
    }
    edges_.clear();
}

}  // namespace ui_toolkit::qt
