/*
 * Works out which screen rectangles must be repainted between two frames. Layers are paired by
 * their id; a pair that kept its order and transform is compared shape by shape, while other
 * layers contribute all their shapes, at the old place, the new one or both. Each shape's bounds
 * are cut to its clip and then moved to the screen. The resulting list may hold many overlapping
 * rectangles, which merge_damage reduces in a separate step.
 */
#include "ui_toolkit/damage.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <type_traits>

namespace ui_toolkit {
namespace {

// How far the matching of two draw lists looks ahead for a shape that came
// or went before giving both up as changed.
constexpr std::size_t lookahead = 16;
// Beyond this many changed parts their bounding box is repainted whole: 64
// changed shapes, each where it was and where it is.
constexpr std::size_t max_merged_input = 128;
// Two rectangles are merged when their union is at most this much (square
// points) larger than they are: painting a little more beats painting twice.
constexpr float cheap_union = 256;

Rect bounds_of(const std::vector<Vec2>& points) {
    if (points.empty()) return {};
    // Starts at the first point, since starting from a default rectangle could pull unrelated area
    // into the box.
    Rect r{points.front(), points.front()};
    for (Vec2 p : points)
        r = r.union_with({p, p});
    return r;
}

// Gives the area a shape may paint, in its layer's coordinates and before clipping. Bounds that
// are too large only cost some painting; bounds that are too small would leave old pixels on the
// screen.
struct Bounds {
    Rect operator()(const RectShape& s) const { return s.rect.expand(s.stroke.width > 0 ? s.stroke.width : 0); }
    Rect operator()(const CircleShape& s) const {
        return Rect{s.center, s.center}.expand(s.radius + std::max(s.stroke.width, 0.0f));
    }
    // Miter joins and square caps reach past the points by up to twice the width.
    Rect operator()(const PathShape& s) const { return bounds_of(s.points).expand(2 * std::max(s.stroke.width, 0.0f)); }
    Rect operator()(const MeshShape& s) const { return bounds_of(s.positions); }
    Rect operator()(const ShadowShape& s) const { return s.rect.expand(std::max(s.blur, 0.0f)); }
    Rect operator()(const TextShape& s) const {
        if (!s.galley) return {s.pos, s.pos};
        // Glyphs reach out of their rows: accents above, italics beside.
        const float row = s.galley->size.y / static_cast<float>(std::max<std::uint32_t>(s.galley->rows, 1));
        return Rect::from_min_size(s.pos, s.galley->size).expand(std::max(2.0f, 0.35f * row));
    }
    Rect operator()(const CallbackShape& s) const { return s.rect; }
    Rect operator()(const GlyphsShape& s) const {
        std::optional<Rect> all;
        for (const GlyphsShape::Placed& g : s.glyphs) {
            // Entries that point past the set or at an empty slot add nothing to the bounds.
            if (g.index >= s.set.size() || !s.set[g.index]) continue;
            const Rect r = (*this)(TextShape{g.pos, s.set[g.index]});
            all = all ? all->union_with(r) : r;
        }
        return all.value_or(Rect{});
    }
    template <class Other>
    Rect operator()(const Other&) const {
        // The extent of such a shape is unknown, so only its clip limits the damage.
        return Rect::everything();
    }
};

// A quick filter before the full comparison. Fields may be left out, as for a path, where only the
// first point and the number of points count: a collision is settled by same_shape. Whatever is
// mixed in must be equal for equal shapes, or they are repainted needlessly.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void mix(std::uint64_t v) {
        h ^= v;
        h *= 0x100000001b3ULL;
        h ^= h >> 29;
    }
    // Hashes the bits, so 0.0 and -0.0 differ although they compare equal; that costs a repaint at
    // most.
    void f(float v) { mix(std::bit_cast<std::uint32_t>(v)); }
    void v2(Vec2 v) {
        f(v.x);
        f(v.y);
    }
    void rect(const Rect& r) {
        v2(r.min);
        v2(r.max);
    }
    void color(Color c) { mix(std::bit_cast<std::uint32_t>(c)); }
    void stroke(const Stroke& s) {
        f(s.width);
        color(s.color);
        mix(static_cast<std::uint64_t>(s.kind));
    }

    void operator()(const RectShape& s) {
        rect(s.rect);
        f(s.radius);
        color(s.fill);
        stroke(s.stroke);
        mix(s.texture.value);
    }
    void operator()(const CircleShape& s) {
        v2(s.center);
        f(s.radius);
        color(s.fill);
        stroke(s.stroke);
    }
    void operator()(const PathShape& s) {
        mix(s.points.size());
        if (!s.points.empty()) v2(s.points.front());
        color(s.fill);
        stroke(s.stroke);
    }
    void operator()(const MeshShape& s) {
        mix(s.indices.size());
        if (!s.positions.empty()) v2(s.positions.front());
        mix(s.texture.value);
    }
    void operator()(const ShadowShape& s) {
        rect(s.rect);
        f(s.radius);
        f(s.blur);
        color(s.color);
    }
    void operator()(const TextShape& s) {
        v2(s.pos);
        // Identity of the galley counts, not its contents: the same text in a newly allocated
        // galley is taken as changed.
        mix(reinterpret_cast<std::uintptr_t>(s.galley.get()));
        f(s.opacity);
        color(s.fallback_color);
    }
    void operator()(const CallbackShape& s) {
        rect(s.rect);
        mix(reinterpret_cast<std::uintptr_t>(s.callback.get()));
    }
    void operator()(const GlyphsShape& s) {
        mix(s.set.size());
        mix(s.glyphs.size());
        if (!s.glyphs.empty()) {
            v2(s.glyphs.front().pos);
            v2(s.glyphs.back().pos);
        }
    }
    // Shapes of other kinds are told apart by comparing them.
    template <class Other>
    void operator()(const Other&) {}
};

std::uint64_t hash_of(const ClippedShape& s) {
    Hasher h;
    h.rect(s.clip);
    h.mix(s.shape.index());
    // The visitor is passed as an lvalue, so the calls add to this h and not to a copy. The index
    // mixed in before keeps kinds apart even when their overload adds nothing.
    std::visit(h, s.shape);
    return h.h;
}

TextureId texture_of(const Shape& s) {
    if (auto* r = std::get_if<RectShape>(&s)) return r->texture;
    if (auto* m = std::get_if<MeshShape>(&s)) return m->texture;
    return {};
}

template <class T>
bool equal_alternatives(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>) {
        return a == b;
    } else {
        return false;  // a kind of shape that cannot be compared always repaints
    }
}

bool same_shape(const ClippedShape& a, const ClippedShape& b) {
    if (!(a.clip == b.clip) || a.shape.index() != b.shape.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The indices were found equal above, so this get cannot throw.
            return equal_alternatives(x, std::get<T>(b.shape));
        },
        a.shape);
}

Rect to_screen(Rect r, const LayerTransform& t) {
    // Scales about the origin, then shifts: with scale 2 and offset 5, a coordinate of 10 lands at
    // 25.
    return {r.min * t.scale + t.offset, r.max * t.scale + t.offset};
}

// Appends to the caller's list the damage between two versions of one layer. It holds references
// to both draw lists, the callback and the output, so these must outlive it.
class LayerDiff {
public:
    LayerDiff(const LayerPaint& before, const LayerPaint& after, const TextureChanged& changed,
              std::vector<Rect>& out)
        : a_(before.shapes), b_(after.shapes), changed_(changed), out_(out), ta_(before.transform),
          tb_(after.transform) {
        // Hashes are computed once up front because one step of the walk can try up to 33 pairs:
        // the current one and 16 ahead on each side.
        ha_.reserve(a_.size());
        hb_.reserve(b_.size());
        for (const auto& s : a_)
            ha_.push_back(hash_of(s));
        for (const auto& s : b_)
            hb_.push_back(hash_of(s));
    }

    // Walks both lists in step; where they part, the nearer of the two
    // shapes found again a little further on decides which side skips.
    void run() {
        // From A B C to A X B C, the walk parts at B against X. B is found one further on in the
        // new list, so only X is added and B and C match again.
        std::size_t i = 0, j = 0;
        while (i < a_.size() && j < b_.size()) {
            if (match(i, j)) {
                ++i;
                ++j;
                continue;
            }
            std::size_t skip_a = 0, skip_b = 0;
            // Stops at the first match, so the skip is the shortest one; 0 means nothing was
            // found.
            for (std::size_t k = 1; k <= lookahead && !skip_a && i + k < a_.size(); ++k)
                if (match(i + k, j)) skip_a = k;
            for (std::size_t k = 1; k <= lookahead && !skip_b && j + k < b_.size(); ++k)
                if (match(i, j + k)) skip_b = k;
            // On equal distances the old list skips.
            if (skip_a && (!skip_b || skip_a <= skip_b)) {
                for (; skip_a > 0; --skip_a)
                    add(a_[i++], ta_);
            } else if (skip_b) {
                for (; skip_b > 0; --skip_b)
                    add(b_[j++], tb_);
            } else {
                // Neither shape turns up nearby, so they count as one changed in place: the old
                // area must be cleared and the new one painted.
                add(a_[i++], ta_);
                add(b_[j++], tb_);
            }
        }
        // One list has ended; what is left in the other has gone or is new.
        for (; i < a_.size(); ++i)
            add(a_[i], ta_);
        for (; j < b_.size(); ++j)
            add(b_[j], tb_);
    }

private:
    bool match(std::size_t i, std::size_t j) const {
        if (ha_[i] != hb_[j] || !same_shape(a_[i], b_[j])) return false;
        TextureId t = texture_of(a_[i].shape);
        // An equal shape still needs repainting when the pixels of its texture changed. An empty
        // callback means that no texture did.
        return t.value == 0 || !changed_ || !changed_(t);
    }
    void add(const ClippedShape& s, const LayerTransform& t) {
        if (auto r = painted_bounds(s, t)) out_.push_back(*r);
    }

    const DrawList& a_;
    const DrawList& b_;
    const TextureChanged& changed_;
    std::vector<Rect>& out_;
    LayerTransform ta_, tb_;
    std::vector<std::uint64_t> ha_, hb_;
};

void add_all(const LayerPaint& layer, std::vector<Rect>& out) {
    for (const ClippedShape& s : layer.shapes)
        if (auto r = painted_bounds(s, layer.transform)) out.push_back(*r);
}

// Indices into `a` of its layers that keep their order relative to each
// other in `b` (a longest common subsequence of the layers both show).
std::vector<bool> kept_in_order(std::span<const LayerPaint> a, std::span<const LayerPaint> b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::uint16_t>> len(n + 1, std::vector<std::uint16_t>(m + 1, 0));
    // len[i][j] is the length of the longest common subsequence of a from i and b from j. It is
    // filled from the back because each cell needs its right and lower neighbours; the extra row
    // and column of zeros end the recursion.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            len[i][j] = a[i].layer == b[j].layer ? static_cast<std::uint16_t>(len[i + 1][j + 1] + 1)
                                                 : std::max(len[i + 1][j], len[i][j + 1]);
    std::vector<bool> kept(n, false);
    // With layers 1 2 3 before and 2 3 1 after, len[1][0] is 2 and len[0][1] is 1, so 1 is passed
    // over and 2 and 3 are kept.
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i].layer == b[j].layer) {
            kept[i] = true;
            ++i;
            ++j;
        } else if (len[i + 1][j] >= len[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

float area(const Rect& r) {
    // Clamping each side keeps a rectangle inverted both ways from getting a positive area.
    return std::max(0.0f, r.width()) * std::max(0.0f, r.height());
}

bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

Rect shape_bounds(const Shape& shape) {
    return std::visit(Bounds{}, shape);
}

std::optional<Rect> painted_bounds(const ClippedShape& shape, const LayerTransform& transform) {
    // The clip is in the layer's coordinates like the bounds, so it has to be applied before the
    // transform.
    Rect r = shape_bounds(shape.shape).intersect(shape.clip);
    if (!r.is_positive()) return std::nullopt;
    return to_screen(r, transform);
}

std::vector<Rect> frame_damage(const FrameOutput& before, const FrameOutput& after,
                               const TextureChanged& texture_changed) {
    return layers_damage(before.layers, after.layers, texture_changed);
}

std::vector<Rect> layers_damage(std::span<const LayerPaint> before, std::span<const LayerPaint> after,
                                const TextureChanged& texture_changed) {
    std::vector<Rect> out;
    const std::vector<bool> kept = kept_in_order(before, after);
    std::vector<bool> matched(after.size(), false);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const LayerPaint& a = before[i];
        auto it = std::find_if(after.begin(), after.end(), [&](const LayerPaint& l) { return l.layer == a.layer; });
        if (it == after.end()) {
            add_all(a, out);
            continue;
        }
        const LayerPaint& b = *it;
        // Marks the layer as handled, so that the last loop adds only layers that are new in this
        // frame.
        matched[static_cast<std::size_t>(it - after.begin())] = true;
        const bool same_transform = a.transform.scale == b.transform.scale && a.transform.offset == b.transform.offset;
        // A layer that changed its place in the order may cover others differently, and a new
        // transform moves its shapes even if the list is equal. Both cases need the old and the
        // new areas whole.
        if (kept[i] && same_transform) {
            LayerDiff(a, b, texture_changed, out).run();
        } else {
            add_all(a, out);
            add_all(b, out);
        }
    }
    for (std::size_t j = 0; j < after.size(); ++j)
        if (!matched[j]) add_all(after[j], out);
    return out;
}

// Returns at most max_rects rectangles, with 0 treated as 1, and may return fewer since cheap
// merges go on below that limit. Empty input gives an empty result.
std::vector<Rect> merge_damage(std::vector<Rect> rects, std::size_t max_rects) {
    // Empty rectangles paint nothing but would stretch a union they are merged into.
    std::erase_if(rects, [](const Rect& r) { return !r.is_positive(); });
    if (rects.empty()) return rects;
    if (rects.size() > max_merged_input || max_rects <= 1) {
        Rect all = rects.front();
        for (const Rect& r : rects)
            all = all.union_with(r);
        return {all};
    }
    // The cheapest pair is merged first, the earliest pair of equal cost
    // (by first, then second index). Each rectangle keeps its cheapest later
    // partner, so after a merge only the rows that named the two merged
    // ones are looked at again: a frame of 128 changed parts (a scene's 64
    // moving shapes, where each was and where it is) is merged in a fraction
    // of the time every pair compared again per merge took.
    const std::size_t n = rects.size();
    // Overlapping pairs cost -1 and so go ahead of disjoint ones, whose cost is the extra area.
    // Two 10 by 10 squares side by side with a gap of 5 cost 250 - 200 = 50 and are merged; with a
    // gap of 30 they cost 300 and are merged only while there are too many rectangles.
    const auto cost = [&](std::size_t i, std::size_t j) {
        return overlap(rects[i], rects[j]) ? -1.0f
                                           : area(rects[i].union_with(rects[j])) - area(rects[i]) - area(rects[j]);
    };
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<bool> alive(n, true);
    std::vector<std::size_t> partner(n, none);
    std::vector<float> partner_cost(n, 0);
    // Looks only at later indices, so each pair belongs to one row. The strict comparison keeps
    // the earliest partner among equals.
    const auto find_partner = [&](std::size_t i) {
        partner[i] = none;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!alive[j]) continue;
            const float c = cost(i, j);
            if (partner[i] == none || c < partner_cost[i]) {
                partner[i] = j;
                partner_cost[i] = c;
            }
        }
    };
    for (std::size_t i = 0; i < n; ++i)
        find_partner(i);
    std::size_t count = n;
    for (;;) {
        std::size_t best_i = none;
        for (std::size_t i = 0; i < n; ++i)
            if (alive[i] && partner[i] != none && (best_i == none || partner_cost[i] < partner_cost[best_i]))
                best_i = i;
        // Ends when no pair is left, or when the cheapest costs too much and the count already
        // fits.
        if (best_i == none || (partner_cost[best_i] > cheap_union && count <= max_rects)) break;
        const std::size_t best_j = partner[best_i];
        // The union takes the earlier slot and the later one is retired, so the remaining indices
        // in partner stay valid.
        rects[best_i] = rects[best_i].union_with(rects[best_j]);
        alive[best_j] = false;
        --count;
        // Rows from best_j on need no update: their partners have higher indices than best_j, so
        // neither merged rectangle is among them.
        for (std::size_t k = 0; k < best_j; ++k) {
            if (!alive[k]) continue;
            if (k == best_i || partner[k] == best_i || partner[k] == best_j) {
                find_partner(k);
            } else if (k < best_i) {
                // The rectangle at best_i has grown, which may make it cheaper for this row than
                // its current partner, itself unchanged. A tie goes to the lower index, as in
                // find_partner.
                const float c = cost(k, best_i);
                if (c < partner_cost[k] || (c == partner_cost[k] && best_i < partner[k])) {
                    partner[k] = best_i;
                    partner_cost[k] = c;
                }
            }
        }
    }
    std::vector<Rect> out;
    out.reserve(count);
    for (std::size_t i = 0; i < n; ++i)
        if (alive[i]) out.push_back(rects[i]);
    return out;
}

}  // namespace ui_toolkit
