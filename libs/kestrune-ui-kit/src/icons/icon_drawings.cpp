/*
 * Paints the icons that are drawn by code, along with chevrons, the window caption glyphs and a
 * spinner. Most shapes are given on a grid of 24 units that is scaled to a square, which is
 * usually first snapped to the pixel grid so that edges stay sharp. One function selects a drawing
 * by icon and reports whether it had one; the others are called directly by code that knows what
 * it wants.
 */
#include "icon_drawings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kestrune_ui_kit/widgets/services.hpp"
#include "widgets/pixel_grid.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Stroke;
using ui_toolkit::Vec2;

// Grid points of a square, in points.
std::vector<Vec2> grid_points(Rect q, std::initializer_list<Vec2> grid) {
    // One grid unit in points, taken from the width alone, so the rectangle should be square. In a
    // square 16 wide the grid point (12, 12) lands 8 points in.
    const float u = q.width() / 24;
    std::vector<Vec2> out;
    for (Vec2 v : grid)
        out.push_back(q.min + v * u);
    return out;
}

Rect grid_rect(Rect q, Rect grid) {
    const float u = q.width() / 24;
    return {q.min + grid.min * u, q.min + grid.max * u};
}

// The front window is a closed square. The back one is an open path that starts on the front's top
// edge and ends on its right edge, so no line crosses the front window.
void paint_restore(ui_toolkit::Painter& painter, Rect q, Color color, IconStyle style) {
    const float u = q.width() / 24;
    const float w = style.width(u);
    const auto front = grid_points(
        q, {{5.333333f, 8.266666f}, {15.733335f, 8.266666f}, {15.733335f, 18.666668f}, {5.333333f, 18.666668f}});
    const auto back = grid_points(q, {{8.266666f, 8.266666f},
                                      {8.266666f, 5.333333f},
                                      {18.666668f, 5.333333f},
                                      {18.666668f, 15.733335f},
                                      {15.733335f, 15.733335f}});
    stroke_glyph_path(painter, front, true, color, w, u);
    stroke_glyph_path(painter, back, false, color, w, u);
}

void paint_windows_logo(ui_toolkit::Painter& painter, Rect q, Color color) {
    const float u = q.width() / 24;
    // The corner radius grows with the icon but stops at 2 points. The panes are 8.25 units wide
    // with a gap of 1.5 between them.
    const float r = whole_radius(std::min(0.8f * u, 2.0f));
    constexpr std::array<Rect, 4> panes = {{{{3, 3}, {11.25f, 11.25f}},
                                            {{12.75f, 3}, {21, 11.25f}},
                                            {{3, 12.75f}, {11.25f, 21}},
                                            {{12.75f, 12.75f}, {21, 21}}}};
    for (const Rect& pane : panes)
        painter.rect(grid_rect(q, pane), r, color);
}

void paint_dot(ui_toolkit::Painter& painter, Rect q, Color color) {
    const float u = q.width() / 24;
    painter.circle(q.min + Vec2{12, 12} * u, 7 * u, color);
}

// Three parallel diagonals, measured back from the bottom right corner. In a square of 14 the
// shortest runs from (10, 12) to (12, 10). The stroke never gets thinner than 1.2 points.
void paint_resize_grip(ui_toolkit::Painter& painter, Rect q, Color color) {
    const float v = shorter_side(q) / 14;
    const Stroke stroke{std::max(v, 1.0f) * 1.2f, color};
    const float x1 = q.max.x, y1 = q.max.y;
    for (float reach : {4.0f, 8.0f, 12.0f})
        painter.line({x1 - reach * v, y1 - 2 * v}, {x1 - 2 * v, y1 - reach * v}, stroke);
}

}  // namespace

void paint_caption_glyph(ui_toolkit::Painter& painter, Rect rect, Icon icon, const GlyphRecord& glyph, Color color,
                         IconStyle style) {
    const float m = shorter_side(rect);
    // The grid extent of "minus", "square" and "x": each glyph is scaled so
    // that it spans the same width.
    const float extent = icon == Icon::WinMinimize ? 14.0f : icon == Icon::WinMaximize ? 18.0f : 12.0f;
    // With a shorter side of 24, the maximize glyph gets a square of 17.78, and its 18 units then
    // span 13.33 points. The close glyph gets 26.67 for its 12 units, which is the same span
    // before snapping.
    const float side = 13.333334f / extent * m;
    const Vec2 centre = snapped_icon_rect(painter, rect).center();
    const Rect q = snapped_icon_rect(painter, Rect::from_min_size(centre - Vec2{side, side} / 2, {side, side}));
    const float u = q.width() / 24;
    // The line width comes from the original rectangle, not from the scaled square; otherwise the
    // glyphs would differ in weight.
    const float w = style.width(m / 24);
    std::vector<Vec2> points;
    for (const GlyphSubpath& sub : glyph.subpaths) {
        points.clear();
        for (Vec2 v : sub.points)
            points.push_back(q.min + v * u);
        stroke_glyph_path(painter, points, sub.closed, color, w, u);
    }
}

void paint_folder_filled(ui_toolkit::Painter& painter, Rect rect, Color color) {
    const Rect q = snapped_icon_rect(painter, rect);
    const float u = q.width() / 24;
    // The tab is painted first and a little fainter. The body starts at 7.5 and covers the tab's
    // lower edge at 8, so no gap shows between them.
    painter.path(grid_points(q, {{2.5f, 5}, {9.5f, 5}, {11.8f, 8}, {2.5f, 8}}), true, color.faded(0.8f), {});
    painter.rect(grid_rect(q, {{2.5f, 7.5f}, {21.5f, 19.5f}}), whole_radius(2 * u), color);
}

void paint_file_filled(ui_toolkit::Painter& painter, Rect rect, Color color) {
    const Rect q = snapped_icon_rect(painter, rect);
    const float u = q.width() / 24;
    const float s = 1.4f * u;
    // An empty stroke stands for no outline when the size is zero or the colour is transparent.
    const Stroke stroke = s > 0 && color != Color::transparent() ? Stroke{s, color} : Stroke{};
    painter.path(grid_points(q, {{5, 3}, {13.5f, 3}, {19, 8.5f}, {19, 21}, {5, 21}}), true, color.faded(0.12f), stroke);
    // The folded corner, left open because the page's outline already runs along its diagonal.
    painter.path(grid_points(q, {{13.5f, 3}, {13.5f, 8.5f}, {19, 8.5f}}), false, Color::transparent(), stroke);
}

// False means that nothing was painted and the caller has to draw the icon another way.
bool paint_drawn_icon(ui_toolkit::Painter& painter, Rect rect, Icon icon, Color color, IconStyle style) {
    const Rect q = snapped_icon_rect(painter, rect);
    switch (icon) {
        case Icon::WinRestore:
            paint_restore(painter, q, color, style);
            return true;
        case Icon::BrandWindows:
            paint_windows_logo(painter, q, color);
            return true;
        case Icon::FolderFilled:
            paint_folder_filled(painter, q, color);
            return true;
        case Icon::FileFilled:
            paint_file_filled(painter, q, color);
            return true;
        case Icon::BellDot:
            paint_dot(painter, q, color);
            return true;
        case Icon::ResizeGrip:
            paint_resize_grip(painter, q, color);
            return true;
        default:
            return false;
    }
}

void paint_chevron(ui_toolkit::Painter& painter, Rect rect, Icon icon, Color color) {
    // The tiny lower bound keeps the division at the end from dividing by zero.
    const float k = std::max(painter.pixels_per_point(), 1.1920929e-7f);
    const bool horizontal = icon == Icon::ChevronLeft || icon == Icon::ChevronRight;
    const Vec2 c = rect.center();
    const float cross = horizontal ? c.y : c.x;
    const float main = horizontal ? c.x : c.y;
    // On pixel centres, in whole physical pixels.
    const float f = std::round(cross * k - 0.5f) + 0.5f;
    // Half the chevron's breadth, and below it its depth, in whole physical pixels and at least
    // one. A scale of 1 gives 3 and 3, a scale of 1.5 gives 4 and 5.
    const float g = std::max(std::ceil(3 * k - 0.5f), 1.0f);
    const float h = std::max(std::ceil(3.5f * k - 0.5f), 1.0f);
    // Centres the depth on the rectangle and moves it to a pixel centre. With a centre of 8, a
    // scale of 1 and a depth of 3, the chevron runs from 6.5 to 9.5.
    const float l0 = std::round(main * k - h / 2 - 0.5f) + 0.5f;
    const float l1 = l0 + h;
    std::array<Vec2, 3> p;
    switch (icon) {
        case Icon::ChevronUp:
            p = {{{f - g, l1}, {f, l0}, {f + g, l1}}};
            break;
        case Icon::ChevronLeft:
            p = {{{l1, f - g}, {l0, f}, {l1, f + g}}};
            break;
        case Icon::ChevronRight:
            p = {{{l0, f - g}, {l1, f}, {l0, f + g}}};
            break;
        // Any icon other than the three above is drawn pointing down.
        default:
            p = {{{f - g, l0}, {f, l1}, {f + g, l0}}};
            break;
    }
    // Back from physical pixels to points, the unit the painter takes.
    for (Vec2& v : p)
        v = v / k;
    painter.path({p.begin(), p.end()}, false, Color::transparent(), color.a == 0 ? Stroke{} : Stroke{1.5f, color});
    // Dots as wide as the stroke round off the ends and the tip. They are left out for translucent
    // colours, where the overlap would show as darker spots.
    if (color.a == 255) {
        for (Vec2 v : p)
            painter.circle(v, 0.75f, color);
    }
}

// The size is fixed at 6 by 3 points whatever the rectangle, which gives only the centre. The
// width is in grid units of half a point, so 2 draws a line of 1 point.
void paint_small_chevron(ui_toolkit::Painter& painter, Rect rect, Color color, float width) {
    const Vec2 o = rect.center() - Vec2{6, 6};
    const std::array<Vec2, 3> p = {o + Vec2{3, 4.5f}, o + Vec2{6, 7.5f}, o + Vec2{9, 4.5f}};
    stroke_glyph_path(painter, p, false, color, 0.5f * width, 0.5f);
}

// The angle depends on the time alone and no repaint is requested here, so the caller must ask for
// the next frame to keep it turning.
void paint_spinner(ui_toolkit::Painter& painter, Rect rect, Color color, double time) {
    const float radius = 0.4f * shorter_side(rect);
    auto points = arc_points(rect.center(), radius, static_cast<float>(time * 4), 0, 24);
    painter.path(std::move(points), false, Color::transparent(),
                 color == Color::transparent() ? Stroke{} : Stroke{1.5f, color});
}

}  // namespace kestrune_ui_kit
