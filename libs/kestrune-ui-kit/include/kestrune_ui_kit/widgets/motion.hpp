#pragma once

#include <cstdint>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// The kit's three durations: 0.09, 0.15 and 0.25 seconds.
enum class MotionSpeed : std::uint8_t { Fast = 0, Normal = 1, Slow = 2 };

// Whether the program may animate, decided once per process:
// KESTRUNE_REDUCED_MOTION "1" (white space around it allowed) reduces
// motion, "0" keeps it; otherwise full motion (Linux desktops have no
// animation switch that every one honours, so none is read).
bool reduced_motion();
// The rule behind it for a variable's value (none: unset) and the system's
// setting; a value that is not UTF-8 counts as unset.
bool reduced_motion_from(const char* variable, bool system_reduces);

namespace motion {

// The process's decision or the context's own switch (a preference, tests).
bool reduced(const ui_toolkit::Context& ctx);
// Seconds of a speed; 0 when motion is reduced.
float duration(MotionSpeed speed);
float seconds_of(MotionSpeed speed);
// 1 - (1 - x)^3 with x clamped to 0..1.
float ease_out_cubic(float x);
// The toolkit's eased boolean animation of `id` towards `target`; with
// reduced motion exactly 0 or 1 from the frame the target changes (the
// toolkit's state still follows the target).
float animate_bool(ui_toolkit::Ui& ui, ui_toolkit::Id id, bool target, MotionSpeed speed);
// Eased progress of an animation that began at `start` (the input clock's
// seconds); asks for a repaint while it runs; 1 at once with reduced motion.
float progress_since(ui_toolkit::Ui& ui, double start, MotionSpeed speed);
// The toolkit's own animations follow the same decision: 0.09 s or none.
void apply_to_style(const ui_toolkit::Context& ctx, ui_toolkit::Style& style);

}  // namespace motion

}  // namespace kestrune_ui_kit
