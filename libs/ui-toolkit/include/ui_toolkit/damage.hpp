#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {

// What painting a shape can touch, in points of its layer, before its clip:
// strokes, shadows and the overhang of glyphs included. A shape this code
// does not know covers everything.
Rect shape_bounds(const Shape& shape);

// What painting the clipped shape can touch on the window, in points; none
// when its clip leaves nothing.
std::optional<Rect> painted_bounds(const ClippedShape& shape, const LayerTransform& transform);

// True when the texture's pixels changed since the window last painted them.
using TextureChanged = std::function<bool(TextureId)>;

// The parts of the window, in points, where `after` paints differently from
// `before`: every shape drawn in one frame but not in the same order among
// the unchanged shapes of its layer in the other, the whole of layers that
// came, went, moved in the layer order or changed their transform, and
// shapes whose texture changed. Repainting these parts of `before`'s pixels
// gives `after`'s.
std::vector<Rect> frame_damage(const FrameOutput& before, const FrameOutput& after,
                               const TextureChanged& texture_changed = {});
// The same for two stacks of layers, bottom to top (some of two frames').
std::vector<Rect> layers_damage(std::span<const LayerPaint> before, std::span<const LayerPaint> after,
                                const TextureChanged& texture_changed = {});

// Merges overlapping rectangles, and those whose union costs little more
// than their own areas, until at most `max_rects` remain; none overlap.
std::vector<Rect> merge_damage(std::vector<Rect> rects, std::size_t max_rects = 8);

}  // namespace ui_toolkit
