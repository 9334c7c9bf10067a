#pragma once

#include <expected>

#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"

// The kit's widget colours of an applied library theme, derived from the
// eight colours of one of its modes.
namespace kestrune_ui_kit {

// For red, green and blue: b·t + a·(1 − t) in single precision, halves
// rounded away from zero, clamped; opaque.
Color mix_color(Color a, Color b, float t);
// The WCAG 2.0 contrast ratio of two colours; alpha is ignored.
double contrast_ratio(Color a, Color b);
// Whether text on an accent is white, given the accent's contrast ratios
// against white and against black: a tie goes to white, a ratio that is not
// a number to black.
bool on_accent_is_white(double against_white, double against_black);
// White or black text on the accent by that rule.
Color on_accent_for(Color accent);

// The light or dark mode's palette; the first colour that does not parse
// ("Invalid theme package") fails it.
std::expected<WidgetTheme, Error> library_palette(const ThemePack& pack, bool dark);

}  // namespace kestrune_ui_kit
