#pragma once

#include <span>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"

namespace kestrune_ui_kit {

// One polyline of a glyph, in the 24-unit grid of the Lucide icons (origin
// top left, y downwards).
struct GlyphSubpath {
    std::span<const ui_toolkit::Vec2> points{};
    bool closed = false;  // the last point joins the first
    bool filled = false;  // a filled polygon rather than a stroke
};

// A built-in glyph: the Lucide icon it was flattened from and its polylines
// in drawing order.
struct GlyphRecord {
    std::string_view name;
    std::span<const GlyphSubpath> subpaths{};
};

// The built-in glyph of an icon; none for those drawn by code (the window
// restore glyph, the Windows logo, the filled folder and file, the dot and
// the resize grip).
const GlyphRecord* lucide_glyph_path(Icon icon);

// Paints a glyph into the snapped square of `rect`: filled subpaths as
// polygons, the others stroked like Lucide's round-capped, round-joined
// lines.
void paint_lucide_glyph(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, const GlyphRecord& glyph, Color color,
                        IconStyle style);
// Strokes one polyline given in points; `unit` is a grid unit in points.
// Ends and sharp turns get round discs when the colour is opaque; a
// translucent colour gets one plain path, so nothing is covered twice.
void stroke_glyph_path(ui_toolkit::Painter& painter, std::span<const ui_toolkit::Vec2> points, bool closed, Color color,
                       float width, float unit);
// Whether the vertex gets a disc: the ends of an open polyline and every turn
// of more than 28 degrees.
bool is_join_vertex(std::span<const ui_toolkit::Vec2> points, bool closed, std::size_t index);

// The filled folder and file of `FolderFilled` and `FileFilled`.
void paint_folder_filled(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color);
void paint_file_filled(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color);

}  // namespace kestrune_ui_kit
