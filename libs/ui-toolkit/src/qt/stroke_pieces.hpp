#pragma once

#include <span>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit::qt {

// A stroke `width` wide along the points, as convex pieces whose union is
// its outline: a quad per segment, ends flat at the first and last point,
// and at each corner a mitred join (a bevel where the turn is so sharp that
// the miter would reach past `miter_reach` half widths, twice by default).
// A closed stroke also joins its last segment to its first. Repeated points
// are skipped.
// `piece(std::span<const Vec2>)` gets each piece; its points are reused.
class StrokePieces {
public:
    template <class F>
    void each(std::span<const Vec2> points, bool closed, float width, F&& piece, float miter_reach = 2) {
        build(points, closed, width, miter_reach);
        std::size_t at = 0;
        for (std::size_t n : sizes_) {
            piece(std::span<const Vec2>(corners_.data() + at, n));
            at += n;
        }
    }

    // The same stroke as one polygon whose winding, sample by sample, is
    // the sum of the pieces' windings: where two pieces share an edge the
    // pair cancels and is left out (a segment's ends, a join's sides), so
    // the outline covers what the pieces cover without the width-long
    // end edges of every segment. On a turn's inner side it turns where
    // the two sides cross, or, where they would cross past the middle of a
    // short segment, runs through the corner point itself, where the
    // pieces met. Empty when the stroke has no pieces.
    std::span<const Vec2> outline(std::span<const Vec2> points, bool closed, float width, float miter_reach = 2);

private:
    // The points without repeats and those that are not numbers; whether
    // the stroke is still closed.
    bool clean(std::span<const Vec2> points, bool closed);
    void build(std::span<const Vec2> points, bool closed, float width, float miter_reach);
    std::vector<Vec2> path_{};
    std::vector<Vec2> corners_{};
    std::vector<Vec2> right_{};
    std::vector<std::size_t> sizes_{};
};

}  // namespace ui_toolkit::qt
