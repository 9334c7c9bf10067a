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

// The left normal of the segment from a to b, half a width long.
Vec2 stroke_left(Vec2 a, Vec2 b, float h) {
    const Vec2 d = stroke_direction(a, b);
    return Vec2{-d.y, d.x} * h;
}

// The corner at p between the segments from `from` and to `to`.
struct StrokeJoin {
    Vec2 d0{}, d1{};          // the two segments' directions
    float turn = 0;           // their cross product: the turn's sine
    bool straight = false;    // straight on: no join piece
    bool outer_left = false;  // the turn's outer side is the segments' left
    Vec2 n0{}, n1{};          // the outer side's offsets of the two segments at p
    bool mitred = false;      // the outer side reaches out to `tip` (a bevel otherwise)
    Vec2 tip{};
};

StrokeJoin stroke_join(Vec2 from, Vec2 p, Vec2 to, float h, float miter_reach) {
    StrokeJoin join;
    const Vec2 d0 = stroke_direction(from, p), d1 = stroke_direction(p, to);
    const float turn = stroke_cross(d0, d1);
    join.d0 = d0;
    join.d1 = d1;
    join.turn = turn;
    if (std::abs(turn) < 1e-6f && stroke_dot(d0, d1) > 0) {
        join.straight = true;
        return join;
    }
    // The outer side of the turn, where the two segments' edges part.
    const float side = turn > 0 ? -1.0f : 1.0f;
    join.outer_left = side > 0;
    join.n0 = stroke_left(from, p, h) * side;
    join.n1 = stroke_left(p, to, h) * side;
    const Vec2 mid = join.n0 + join.n1;
    const float mid_len = std::hypot(mid.x, mid.y);
    // The miter's reach from p, in half widths: 1 / cos(half the turn).
    const float reach = mid_len > 1e-6f ? 2 * h / mid_len : INFINITY;
    if (reach <= miter_reach) {
        join.mitred = true;
        join.tip = p + mid / mid_len * (h * reach);
    }
    return join;
}

}  // namespace

bool StrokePieces::clean(std::span<const Vec2> points, bool closed) {
    path_.clear();
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!path_.empty() && std::abs(p.x - path_.back().x) < 1e-4f && std::abs(p.y - path_.back().y) < 1e-4f) continue;
        path_.push_back(p);
    }
    if (closed && path_.size() > 2 && std::abs(path_.front().x - path_.back().x) < 1e-4f &&
        std::abs(path_.front().y - path_.back().y) < 1e-4f)
        path_.pop_back();
    return closed && path_.size() > 2;
}

void StrokePieces::build(std::span<const Vec2> points, bool closed, float width, float miter_reach) {
    corners_.clear();
    sizes_.clear();
    if (!(width > 0) || !std::isfinite(width)) return;
    closed = clean(points, closed);
    const std::size_t n = path_.size();
    if (n < 2) return;
    const float h = width / 2;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = path_[i], b = path_[(i + 1) % n], l = stroke_left(a, b, h);
        corners_.insert(corners_.end(), {a + l, b + l, b - l, a - l});
        sizes_.push_back(4);
    }
    // The join at point j, between segment j - 1 and segment j.
    for (std::size_t j = closed ? 0 : 1; j < (closed ? n : n - 1); ++j) {
        const Vec2 p = path_[j];
        const StrokeJoin join = stroke_join(path_[(j + segments - 1) % segments], p, path_[(j + 1) % n], h, miter_reach);
        if (join.straight) continue;
        if (join.mitred) {
            corners_.insert(corners_.end(), {p, p + join.n0, join.tip, p + join.n1});
            sizes_.push_back(4);
        } else {
            corners_.insert(corners_.end(), {p, p + join.n0, p + join.n1});
            sizes_.push_back(3);
        }
    }
}

// Segment i's piece runs a+l, b+l, b-l, a-l; a join's piece starts at its
// corner point p and runs along the outer side. Added up, a segment's end
// edge (b+l to b-l, through p) cancels the join's two edges from p on the
// outer side and is left as the half from p on the inner side; where no
// join piece is, the two segments' end edges cancel but for a sliver the
// float normals leave. What remains is the left side forward and the
// right side back, through p on each turn's inner side (where the inner
// sides cross instead, when that is near enough).
std::span<const Vec2> StrokePieces::outline(std::span<const Vec2> points, bool closed, float width, float miter_reach) {
    corners_.clear();
    right_.clear();
    if (!(width > 0) || !std::isfinite(width)) return {};
    closed = clean(points, closed);
    const std::size_t n = path_.size();
    if (n < 2) return {};
    const float h = width / 2;
    const std::size_t segments = closed ? n : n - 1;
    // Each side's points in the path's direction.
    auto join_at = [&](std::size_t j) {
        const std::size_t before = (j + segments - 1) % segments;
        const Vec2 p = path_[j];
        const Vec2 l0 = stroke_left(path_[before], p, h), l1 = stroke_left(p, path_[(j + 1) % n], h);
        const StrokeJoin join = stroke_join(path_[before], p, path_[(j + 1) % n], h, miter_reach);
        std::vector<Vec2>& outer = join.outer_left ? corners_ : right_;
        std::vector<Vec2>& inner = join.outer_left ? right_ : corners_;
        if (join.straight) {
            corners_.insert(corners_.end(), {p + l0, p + l1});
            right_.insert(right_.end(), {p - l0, p - l1});
            return;
        }
        outer.push_back(p + join.n0);
        if (join.mitred) outer.push_back(join.tip);
        outer.push_back(p + join.n1);
        // Where the two inner sides cross within the nearer half of each
        // segment, the outline turns there: the region it leaves out lies
        // inside both segments' pieces, where the winding was two.
        const Vec2 from = path_[before], to = path_[(j + 1) % n];
        const Vec2 d0 = join.d0, d1 = join.d1;
        const float turn = join.turn;
        if (std::abs(turn) > 1e-3f) {
            const Vec2 r = join.n0 - join.n1;
            const float back = -stroke_cross(r, d1) / turn, on = stroke_cross(r, d0) / turn;
            const Vec2 a = p - from, b = to - p;
            if (back >= 0 && on >= 0 && 2 * back <= std::hypot(a.x, a.y) && 2 * on <= std::hypot(b.x, b.y)) {
                inner.push_back(p - join.n0 - d0 * back);
                return;
            }
        }
        inner.insert(inner.end(), {p - join.n0, p, p - join.n1});
    };
    if (!closed) {
        const Vec2 l = stroke_left(path_[0], path_[1], h);
        corners_.push_back(path_[0] + l);
        right_.push_back(path_[0] - l);
        for (std::size_t j = 1; j + 1 < n; ++j)
            join_at(j);
        const Vec2 e = stroke_left(path_[n - 2], path_[n - 1], h);
        corners_.push_back(path_[n - 1] + e);
        right_.push_back(path_[n - 1] - e);
        corners_.insert(corners_.end(), right_.rbegin(), right_.rend());
        return corners_;
    }
    // A closed stroke's two sides are loops of their own, joined into one
    // polygon by an edge there and back whose crossings cancel.
    for (std::size_t j = 0; j < n; ++j)
        join_at(j);
    corners_.push_back(corners_.front());
    right_.push_back(right_.front());
    corners_.insert(corners_.end(), right_.rbegin(), right_.rend());
    return corners_;
}

}  // namespace ui_toolkit::qt
