/*
 * Paints Lucide glyphs by scaling their 24-unit outlines to a pixel-snapped square and stroking or
 * filling each subpath. Opaque strokes are split at sharp turns into separate runs, with a disc on
 * each end and turn to round it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrune_ui_kit/icons/lucide.hpp"
#include "lucide_glyphs.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Stroke;
using ui_toolkit::Vec2;

Vec2 unit_vector(Vec2 v) {
    const float length = std::hypot(v.x, v.y);
    // A zero vector stays zero. Between repeated points the dot product is then 0, the angle 90
    // degrees, and the vertex counts as a join.
    return length > 0 ? v / length : v;
}

}  // namespace

const GlyphRecord* lucide_glyph_path(Icon icon) {
    return lucide_glyph_record(static_cast<std::uint8_t>(icon));
}

bool is_join_vertex(std::span<const Vec2> p, bool closed, std::size_t i) {
    const std::size_t n = p.size();
    if (!closed && (i == 0 || i + 1 == n)) return true;
    const Vec2 prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
    const Vec2 a = unit_vector(p[i] - prev), b = unit_vector(next - p[i]);
    // Rounding can push the product just past 1, where acos would give NaN.
    const float c = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f > 28;
}

void stroke_glyph_path(ui_toolkit::Painter& painter, std::span<const Vec2> p, bool closed, Color color, float width,
                       float unit) {
    const std::size_t n = p.size();
    if (n == 0) return;
    const Vec2 first = p[0];
    // Lucide draws its dots as very short lines.
    if (n == 2 && std::hypot(p[1].x - first.x, p[1].y - first.y) < 0.1f * unit) {
        painter.circle(first, width / 2, color);
        return;
    }
    // A translucent stroke is one path, because discs laid over runs would blend twice and show as
    // darker spots.
    if (color.a < 255) {
        painter.path({p.begin(), p.end()}, closed, Color::transparent(), width > 0 ? Stroke{width, color} : Stroke{});
        return;
    }
    if (n == 1) {
        painter.circle(first, width / 2, color);
        return;
    }
    std::vector<std::size_t> joins;
    std::vector<bool> is_join(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (is_join_vertex(p, closed, i)) {
            joins.push_back(i);
            is_join[i] = true;
        }
    }
    const Stroke stroke{width, color};
    if (closed && joins.empty()) {
        painter.path({p.begin(), p.end()}, true, Color::transparent(), stroke);
        return;
    }
    // Runs between sharp turns take the painter's plain joins at their
    // gentle bends; the discs round every end and sharp turn.
    const std::size_t start = closed ? joins[0] : 0;
    // A closed path takes one more step to return to its start: a square visits 0, 1, 2, 3, 0 and
    // gives four runs.
    const std::size_t steps = closed ? n + 1 : n;
    std::vector<Vec2> run;
    for (std::size_t k = 0; k < steps; ++k) {
        const std::size_t m = (start + k) % n;
        run.push_back(p[m]);
        // The starting vertex may be a join as well, but its run has one point and is not flushed
        // yet.
        if ((is_join[m] && run.size() > 1) || k + 1 == steps) {
            if (run.size() >= 2) painter.path(run, false, Color::transparent(), stroke);
            // The next run starts at the vertex that ended this one, so no gap opens between them.
            run.assign(1, p[m]);
        }
    }
    for (std::size_t j : joins)
        painter.circle(p[j], width / 2, color);
}

void paint_lucide_glyph(ui_toolkit::Painter& painter, Rect rect, const GlyphRecord& glyph, Color color,
                        IconStyle style) {
    const Rect q = snapped_icon_rect(painter, rect);
    // In a square 48 wide a unit is 2, so grid point (12, 12) lands 24 from the left and top.
    const float u = q.width() / 24;
    const float w = style.width(u);
    std::vector<Vec2> points;
    for (const GlyphSubpath& sub : glyph.subpaths) {
        points.clear();
        for (Vec2 v : sub.points)
            points.push_back(q.min + v * u);
        if (sub.filled) {
            painter.path(points, true, color, {});
        } else {
            stroke_glyph_path(painter, points, sub.closed, color, w, u);
        }
    }
}

}  // namespace kestrune_ui_kit
