#pragma once

#include <optional>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// Builds the toolkit style of the selected built-in theme (or the built-in
// light or dark colours) and installs it in the context. `pixels_per_point`
// sizes the one-pixel outlines. The capture mode stops the text cursor's
// blinking, and the animation time follows `motion::apply_to_style`.
void apply_theme_style(ui_toolkit::Context& ctx, float pixels_per_point, bool dark);
// The same with the window's pixels per point.
void apply_theme_style(ui_toolkit::Ui& ui, bool dark);

}  // namespace kestrune_ui_kit
