#pragma once

#include <algorithm>
#include <cmath>

#include "ui_toolkit/geometry.hpp"

namespace kestrune_ui_kit {

// Each edge on the physical pixel grid at `k` pixels per point: round(x k) / k.
inline ui_toolkit::Rect snapped_to_pixels(ui_toolkit::Rect r, float k) {
    auto snap = [k](float c) { return std::round(c * k) / k; };
    return {{snap(r.min.x), snap(r.min.y)}, {snap(r.max.x), snap(r.max.y)}};
}

// The shorter side; a rectangle without a height counts by its width.
inline float shorter_side(ui_toolkit::Rect r) {
    const float h = r.height();
    return std::isnan(h) ? r.width() : std::min(r.width(), h);
}

// A corner radius as the painter takes it: whole points, 0 to 255.
inline float whole_radius(float r) {
    return std::clamp(std::round(r), 0.0f, 255.0f);
}

}  // namespace kestrune_ui_kit
