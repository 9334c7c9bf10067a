#pragma once

#include "kestrune_ui_kit/icons/lucide.hpp"

namespace kestrune_ui_kit {

// The window caption glyphs (minimise, maximise, close): every one as wide
// as 13.333334/24 of the rectangle's shorter side, whatever its grid extent.
void paint_caption_glyph(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Icon icon, const GlyphRecord& glyph,
                         Color color, IconStyle style);
// The icons drawn by code: restore, the Windows logo, the filled folder and
// file, the dot and the resize grip. False for any other icon.
bool paint_drawn_icon(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Icon icon, Color color, IconStyle style);

}  // namespace kestrune_ui_kit
