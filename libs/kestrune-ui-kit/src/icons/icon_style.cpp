#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "widgets/pixel_grid.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

struct Corner {
    double x = 0;
    double y = 0;
    double error = 0;
};

// The whole-pixel corner of a square of `side` pixels centred at (cx, cy),
// and how far it lies from the exact one.
Corner corner_of(double cx, double cy, double side) {
    const double ex = cx - side / 2, ey = cy - side / 2;
    const double x = std::round(ex), y = std::round(ey);
    return {x, y, std::abs(ex - x) + std::abs(ey - y)};
}

}  // namespace

float IconStyle::width(float unit) const {
    float w = unit * grid_width;
    if (!std::isnan(min_width)) w = std::max(w, min_width);
    if (max_width > 0 && w > max_width) w = max_width;
    return w;
}

IconStyle IconStyle::ordinary(Rect rect) {
    return {2.0f, shorter_side(rect) >= 17.5f ? 1.5f : 1.2f, 0.0f};
}

Rect snap_icon_square(Rect rect, float pixels_per_point) {
    // Physical pixels, in doubles so that a square snapped once snaps to
    // itself again.
    const double k = std::max(pixels_per_point, 1.1920929e-7f);
    const double s = std::round(std::max(0.0, static_cast<double>(shorter_side(rect))) * k * 1000) / 1000;
    const Vec2 centre = rect.center();
    const double cx = centre.x * k, cy = centre.y * k;
    double lo = std::max(std::floor(s), 1.0), hi = std::max(std::ceil(s), 1.0);
    double side = 0;
    Corner at;
    if (lo == hi) {
        at = corner_of(cx, cy, lo);
        side = lo;
        if (at.error >= 0.001) {
            // A whole side off the grid: a side of the other parity centres.
            hi = lo + 1;
            lo = std::max(lo - 1, 1.0);
        }
    }
    if (side == 0 || at.error >= 0.001) {
        const Corner a = corner_of(cx, cy, lo), b = corner_of(cx, cy, hi);
        bool take_a = a.error < b.error;
        if (std::abs(a.error - b.error) <= 0.001) take_a = (lo - s) + (hi - s) > 0.001;
        side = take_a ? lo : hi;
        at = take_a ? a : b;
    }
    const Vec2 min{static_cast<float>(at.x / k), static_cast<float>(at.y / k)};
    return {min, min + Vec2{static_cast<float>(side / k), static_cast<float>(side / k)}};
}

Rect snapped_icon_rect(const ui_toolkit::Painter& painter, Rect rect) {
    return snap_icon_square(rect, painter.pixels_per_point());
}

}  // namespace kestrune_ui_kit
