#include "qt/pixel_blend.hpp"

#include <algorithm>

namespace ui_toolkit::qt {
namespace {

PixelBounds within_target(RasterTarget target, PixelBounds b) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, target.width), std::min(b.y1, target.height)};
}

}  // namespace

void blend_image_over(RasterTarget target, PixelBounds clip, int x, int y, PixelSource src) {
    const PixelBounds c = within_target(target, clip);
    const int x0 = std::max(c.x0, x), x1 = std::min(c.x1, x + src.width);
    const int y0 = std::max(c.y0, y), y1 = std::min(c.y1, y + src.height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* s = src.pixels + static_cast<std::ptrdiff_t>(row - y) * src.stride + (x0 - x);
        std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride + x0;
        // The last blend's inputs and result: the same pair again is the
        // same result.
        std::uint32_t last_s = 0, last_d = d[0], last_out = d[0];
        for (int i = 0; i < x1 - x0; ++i) {
            const std::uint32_t sp = s[i], dp = d[i];
            if (sp != last_s || dp != last_d) {
                last_s = sp;
                last_d = dp;
                last_out = platform_over(dp, sp);
            }
            d[i] = last_out;
        }
    }
}

void blend_solid_over(RasterTarget target, PixelBounds area, std::uint32_t color) {
    const PixelBounds a = within_target(target, area);
    if (a.empty() || color == 0) return;
    for (int row = a.y0; row < a.y1; ++row) {
        std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride;
        if (color >= 0xff000000u) {
            std::fill(d + a.x0, d + a.x1, color);
            continue;
        }
        std::uint32_t last_d = d[a.x0], last_out = platform_over(last_d, color);
        for (int i = a.x0; i < a.x1; ++i) {
            if (d[i] != last_d) {
                last_d = d[i];
                last_out = platform_over(last_d, color);
            }
            d[i] = last_out;
        }
    }
}

}  // namespace ui_toolkit::qt
