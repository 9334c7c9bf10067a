/*
 * Fits shapes and strokes to the physical pixel grid and sizes a side panel. Rectangles are
 * snapped edge by edge before painting, and the style's border widths are rewritten when they no
 * longer equal one physical pixel at the current scale.
 */
#include "kestrune_ui_kit/widgets/pixel.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;

// One physical pixel in points.
float hairline(float pixels_per_point) {
    return 1.0f / std::max(pixels_per_point, 1.1920929e-7f);
}

// Gives pointers into the passed visuals, read-only for a const style and writable for a copy, so
// the check and the update cover the same strokes. They must not outlive it.
template <class Visuals>
auto hairline_widths(Visuals& v) {
    return std::array{&v.noninteractive.bg_stroke.width, &v.inactive.bg_stroke.width, &v.hovered.bg_stroke.width,
                      &v.active.bg_stroke.width,         &v.open.bg_stroke.width,     &v.selection_stroke.width};
}

}  // namespace

// At 1.5 pixels per point, 10.3 becomes 15.45 pixels, rounds to 15 and returns as 10. The scale
// must not be zero.
float snap_to_pixel(float c, float pixels_per_point) {
    return std::round(c * pixels_per_point) / pixels_per_point;
}

Rect snap_rect(Rect r, float k) {
    return {{snap_to_pixel(r.min.x, k), snap_to_pixel(r.min.y, k)},
            {snap_to_pixel(r.max.x, k), snap_to_pixel(r.max.y, k)}};
}

float corner_radius(float radius) {
    return std::clamp(std::round(radius), 0.0f, 255.0f);
}

void fill_snapped_rect(ui_toolkit::Painter& painter, Rect rect, float radius, ui_toolkit::Color fill) {
    painter.rect(snap_rect(rect, painter.pixels_per_point()), corner_radius(radius), fill);
}

void paint_snapped_rect(ui_toolkit::Painter& painter, Rect rect, float radius, ui_toolkit::Color fill,
                        ui_toolkit::Stroke stroke) {
    // Drawn inside the edge, so the stroke does not spill past the snapped rectangle.
    stroke.kind = ui_toolkit::StrokeKind::Inside;
    painter.rect(snap_rect(rect, painter.pixels_per_point()), corner_radius(radius), fill, stroke);
}

void paint_row_highlight(const RowHighlightColors& colors, ui_toolkit::Painter& painter, Rect row, bool selected,
                         bool emphasised, bool hovered) {
    ui_toolkit::Color c;
    if (selected) {
        // Selection wins over hover; a selected row without emphasis gets the plain hover colour.
        c = emphasised ? colors.selection : colors.hover;
    } else if (hovered) {
        c = colors.hover;
    } else {
        return;
    }
    if (c.a == 0) return;
    const Rect inset{{row.min.x + 2, row.min.y + 3}, {row.max.x - 2, row.max.y - 3}};
    fill_snapped_rect(painter, inset, 6, c);
}

bool style_hairlines_match(ui_toolkit::Context& ctx, float pixels_per_point) {
    const float h = hairline(pixels_per_point);
    for (const float* w : hairline_widths(ui_toolkit::style(ctx).visuals))
        if (*w > 0 && std::abs(*w - h) > 1e-4f) return false;
    return true;
}

void set_style_hairlines(ui_toolkit::Context& ctx, float pixels_per_point) {
    const float h = hairline(pixels_per_point);
    ui_toolkit::Style style = ui_toolkit::style(ctx);
    for (float* w : hairline_widths(style.visuals))
        if (*w > 0) *w = h;
    ui_toolkit::set_style(ctx, std::move(style));
}

// Returns true only when the style was rewritten. The next call at the same scale finds a match,
// so the repaint request does not repeat itself.
bool snap_style_hairlines(ui_toolkit::Ui& ui) {
    const float ppp = ui.pixels_per_point();
    if (style_hairlines_match(ui.ctx(), ppp)) return false;
    set_style_hairlines(ui.ctx(), ppp);
    ui.request_repaint();
    return true;
}

// A width of 0 means the panel is not shown, also when both minimums cannot fit. With 1001
// available, minimum 200, maximum 700, other_minimum 500 and a wanted width of 600, the result is
// 500. The minimum must not exceed the maximum.
float side_panel_width(const SidePanel& p, bool has_mode, float available) {
    const float a = available - 1;
    if (!has_mode || !p.shown) return 0;
    if (a - p.minimum < p.other_minimum) return 0;
    float w = std::clamp(p.width, p.minimum, p.maximum);
    w = std::min(w, a - p.other_minimum);
    return std::max(w, p.minimum);
}

}  // namespace kestrune_ui_kit
