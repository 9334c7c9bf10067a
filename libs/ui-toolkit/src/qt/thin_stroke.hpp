#pragma once

#include <span>

#include "qt/coverage_mask.hpp"

namespace ui_toolkit::qt {

// A thin stroke (a few pixels wide) along points in the target's pixels, as
// levels of coverage in the mask: each pixel covered by its distance from
// the nearest segment (a smoothed edge a pixel wide), the highest level of
// any segment kept, so joins blend once. Ends are flat at the first and
// last point; corners between are rounded, which at this width shows as the
// miter would. The mask must have been begun; paint with
// `composite_levels`.
void cover_thin_stroke(CoverageMask& mask, std::span<const Vec2> points, bool closed, float width);

}  // namespace ui_toolkit::qt

namespace ui_toolkit::qt {

// A small filled circle (in the target's pixels) as levels of coverage, by
// each pixel's distance from the centre: a pass over its few pixels, where
// an outline's scanline costs more than the circle.
void cover_small_disc(CoverageMask& mask, Vec2 center, float radius);

}  // namespace ui_toolkit::qt
