#pragma once

#include <string_view>

#include "kestrune_ui_kit/widget_theme.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/ui.hpp"

// Release-note lines: "**" marks bold spans and backquotes code spans.
namespace kestrune_ui_kit::release_notes {

// One line's inline markup as a wrapping job in the theme's text colour:
// 12.5-point proportional text (bold when `heading`), bold spans, 12-point
// monospace code spans. An unclosed or empty span leaves the rest as written.
ui_toolkit::TextJob layout(std::string_view text, const WidgetTheme& theme, bool heading, float wrap_width);

// A list line: the marker in a column at least 12 points wide, a 6-point gap,
// then the text wrapped at the width left.
void bullet_line(ui_toolkit::Ui& ui, std::string_view marker, const WidgetTheme& theme, std::string_view text);

}  // namespace kestrune_ui_kit::release_notes
