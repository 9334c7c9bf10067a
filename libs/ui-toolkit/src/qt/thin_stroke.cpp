#include "qt/thin_stroke.hpp"

#include <algorithm>
#include <cmath>

namespace ui_toolkit::qt {
namespace {

// One segment from a to b; `flat_a`/`flat_b` cut it square at that end.
void thin_segment(CoverageMask& mask, Vec2 a, Vec2 b, float half, bool flat_a, bool flat_b) {
    const Vec2 d = b - a;
    const float len = std::hypot(d.x, d.y);
    if (!(len > 1e-6f) || !std::isfinite(len)) return;
    const Vec2 u = d / len;
    const PixelBounds bounds = mask.bounds();
    const float reach = half + 1;
    const float y_lo = std::max(std::min(a.y, b.y) - reach, static_cast<float>(bounds.y0));
    const float y_hi = std::min(std::max(a.y, b.y) + reach, static_cast<float>(bounds.y1));
    if (!(y_hi > y_lo)) return;
    const int row0 = static_cast<int>(std::floor(y_lo)), row1 = static_cast<int>(std::ceil(y_hi));
    const float x_min = std::min(a.x, b.x) - reach, x_max = std::max(a.x, b.x) + reach;
    for (int y = row0; y < row1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // The x range within reach of the segment's line on this row.
        float x0 = x_min, x1 = x_max;
        if (std::abs(u.y) > 1e-6f) {
            // Points on the row at distance `reach` from the line: |(p - a) x u| <= reach.
            const float across = (py - a.y) * u.x;  // (p - a).y * u.x, the part the row fixes
            const float xa = a.x + (across - reach) / u.y, xb = a.x + (across + reach) / u.y;
            x0 = std::max(x0, std::min(xa, xb));
            x1 = std::min(x1, std::max(xa, xb));
        }
        const int c0 = std::max(static_cast<int>(std::floor(x0)), bounds.x0);
        const int c1 = std::min(static_cast<int>(std::ceil(x1)), bounds.x1);
        for (int x = c0; x < c1; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f - a.x, py - a.y};
            const float t = p.x * u.x + p.y * u.y;
            float dist = std::abs(p.x * u.y - p.y * u.x);
            float along = 1;
            if (t < 0) {
                if (flat_a)
                    along = std::clamp(0.5f + t, 0.0f, 1.0f);
                else
                    dist = std::hypot(p.x, p.y);
            } else if (t > len) {
                if (flat_b)
                    along = std::clamp(0.5f - (t - len), 0.0f, 1.0f);
                else
                    dist = std::hypot(p.x - d.x, p.y - d.y);
            }
            const float cover = std::clamp(half + 0.5f - dist, 0.0f, 1.0f) * along;
            if (cover > 0) mask.cover_level(x, y, static_cast<std::uint8_t>(cover * 255 + 0.5f));
        }
    }
}

}  // namespace

void cover_thin_stroke(CoverageMask& mask, std::span<const Vec2> points, bool closed, float width) {
    const float half = width / 2;
    std::size_t n = points.size();
    if (n < 2 || !(half > 0)) return;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
        thin_segment(mask, a, b, half, !closed && i == 0, !closed && i + 1 == segments);
    }
}

}  // namespace ui_toolkit::qt

namespace ui_toolkit::qt {

void cover_small_disc(CoverageMask& mask, Vec2 center, float radius) {
    const PixelBounds bounds = mask.bounds();
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !(radius > 0)) return;
    const int y0 = std::max(static_cast<int>(std::floor(center.y - radius - 1)), bounds.y0);
    const int y1 = std::min(static_cast<int>(std::ceil(center.y + radius + 1)), bounds.y1);
    const int x0 = std::max(static_cast<int>(std::floor(center.x - radius - 1)), bounds.x0);
    const int x1 = std::min(static_cast<int>(std::ceil(center.x + radius + 1)), bounds.x1);
    // Below a pixel across, the coverage is the disc's area at most.
    const float most = std::min(1.0f, radius * radius * 3.14159265f);
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - center.y;
        for (int x = x0; x < x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - center.x;
            const float cover = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, most);
            if (cover > 0) mask.cover_level(x, y, static_cast<std::uint8_t>(cover * 255 + 0.5f));
        }
    }
}

}  // namespace ui_toolkit::qt
