#include "qt/stroke_pieces.hpp"

#include <cmath>

namespace ui_toolkit::qt {
namespace {

float stroke_cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float stroke_dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// The unit direction from a to b.
Vec2 stroke_direction(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return d / std::hypot(d.x, d.y);
}

}  // namespace

void StrokePieces::build(std::span<const Vec2> points, bool closed, float width, float miter_reach) {
    path_.clear();
    corners_.clear();
    sizes_.clear();
    if (!(width > 0) || !std::isfinite(width)) return;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!path_.empty() && std::abs(p.x - path_.back().x) < 1e-4f && std::abs(p.y - path_.back().y) < 1e-4f) continue;
        path_.push_back(p);
    }
    if (closed && path_.size() > 2 && std::abs(path_.front().x - path_.back().x) < 1e-4f &&
        std::abs(path_.front().y - path_.back().y) < 1e-4f)
        path_.pop_back();
    const std::size_t n = path_.size();
    if (n < 2) return;
    closed = closed && n > 2;
    const float h = width / 2;
    const std::size_t segments = closed ? n : n - 1;
    auto left = [&](std::size_t i) {  // the left normal of segment i, half a width long
        const Vec2 d = stroke_direction(path_[i], path_[(i + 1) % n]);
        return Vec2{-d.y, d.x} * h;
    };
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = path_[i], b = path_[(i + 1) % n], l = left(i);
        corners_.insert(corners_.end(), {a + l, b + l, b - l, a - l});
        sizes_.push_back(4);
    }
    // The join at point j, between segment j - 1 and segment j.
    for (std::size_t j = closed ? 0 : 1; j < (closed ? n : n - 1); ++j) {
        const std::size_t before = (j + segments - 1) % segments;
        const Vec2 p = path_[j];
        const Vec2 d0 = stroke_direction(path_[before], p), d1 = stroke_direction(p, path_[(j + 1) % n]);
        const float turn = stroke_cross(d0, d1);
        if (std::abs(turn) < 1e-6f && stroke_dot(d0, d1) > 0) continue;  // straight on
        // The outer side of the turn, where the two segments' edges part.
        const float side = turn > 0 ? -1.0f : 1.0f;
        const Vec2 n0 = left(before) * side, n1 = left(j) * side;
        const Vec2 mid = n0 + n1;
        const float mid_len = std::hypot(mid.x, mid.y);
        // The miter's reach from p, in half widths: 1 / cos(half the turn).
        const float reach = mid_len > 1e-6f ? 2 * h / mid_len : INFINITY;
        if (reach <= miter_reach) {
            const Vec2 tip = p + mid / mid_len * (h * reach);
            corners_.insert(corners_.end(), {p, p + n0, tip, p + n1});
            sizes_.push_back(4);
        } else {
            corners_.insert(corners_.end(), {p, p + n0, p + n1});
            sizes_.push_back(3);
        }
    }
}

}  // namespace ui_toolkit::qt
