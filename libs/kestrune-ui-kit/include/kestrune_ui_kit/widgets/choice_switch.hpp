#pragma once

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/shapes.hpp"

// The painting of the on/off switch: its track colour and its knob at an
// animated position t (0 off, 1 on).
namespace kestrune_ui_kit::choice {

// Each channel a + (b - a) t rounded (halves away from zero), the result
// taken as a straight colour and premultiplied; opaque colours blend plainly.
Color lerp_color(Color a, Color b, float t);

Color switch_track_color(const WidgetTheme& theme, float t, bool hovered, bool enabled);

// The track snapped to pixels with round ends, and a knob of radius 8 two
// points inside its ends over a soft shadow.
void paint_switch(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, const WidgetTheme& theme, float t, bool hovered,
                  bool enabled);

}  // namespace kestrune_ui_kit::choice
