#pragma once

#include <optional>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// True when KESTRUNE_CAPTURE holds exactly "1".
bool capture_mode_enabled();
// KESTRUNE_REDUCED_MOTION "1" forces reduced motion, "0" full motion;
// otherwise the system setting decides. Computed once per process.
bool reduced_motion();
// The rule behind `reduced_motion`, for a given variable value and system setting.
bool reduced_motion_from(const char* variable, bool system_reduces);
// Animation time 0.09 s, or 0 with reduced motion (the process's or the context's).
void apply_animation_time(ui_toolkit::Context& ctx, ui_toolkit::Style& style);

// Builds the toolkit style of the selected built-in theme (or the built-in
// light or dark colours) and installs it in the context. `pixels_per_point`
// sizes the one-pixel outlines.
void apply_theme_style(ui_toolkit::Context& ctx, float pixels_per_point, bool dark);
// The same with the window's pixels per point.
void apply_theme_style(ui_toolkit::Ui& ui, bool dark);

}  // namespace kestrune_ui_kit
