#pragma once

#include <cstdint>

#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// round(c x k) / k, halves away from zero: a coordinate on the physical
// pixel grid at k pixels per point.
float snap_to_pixel(float c, float pixels_per_point);
ui_toolkit::Rect snap_rect(ui_toolkit::Rect rect, float pixels_per_point);
// A corner radius as the painter takes it: whole points, 0 to 255.
float corner_radius(float radius);

// A rectangle whose edges lie on physical pixels (the painter's scale), with
// a whole corner radius; filled, or filled and stroked inside its edges.
void fill_snapped_rect(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, float radius, ui_toolkit::Color fill);
void paint_snapped_rect(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, float radius, ui_toolkit::Color fill,
                        ui_toolkit::Stroke stroke);

struct RowHighlightColors {
    ui_toolkit::Color selection{};
    ui_toolkit::Color hover{};
};
// A list row's highlight: the selection colour for a selected, emphasised
// row, else the hover colour for a selected or hovered one; inset by 2
// points left and right and 3 at top and bottom, corner radius 6.
void paint_row_highlight(const RowHighlightColors& colors, ui_toolkit::Painter& painter, ui_toolkit::Rect row,
                         bool selected, bool emphasised, bool hovered);

// The style's hairlines (the outlines of the five widget states and the
// selection's) are one physical pixel. `snap_style_hairlines` makes them so
// for this window's scale when they are not and asks for a repaint; true
// when it changed the style. Widths of 0 stay 0.
bool snap_style_hairlines(ui_toolkit::Ui& ui);
bool style_hairlines_match(ui_toolkit::Context& ctx, float pixels_per_point);
void set_style_hairlines(ui_toolkit::Context& ctx, float pixels_per_point);

// A side panel's width as the user left it, its limits and the room the
// other side needs.
struct SidePanel {
    float width = 0;
    float minimum = 0;
    float maximum = 0;
    float other_minimum = 0;
    bool shown = false;
};
// The panel's width in `available` points: 0 without a mode or when hidden
// or when the other side would get less than its minimum; else the user's
// width within the limits and the room left.
float side_panel_width(const SidePanel& panel, bool has_mode, float available);

}  // namespace kestrune_ui_kit
