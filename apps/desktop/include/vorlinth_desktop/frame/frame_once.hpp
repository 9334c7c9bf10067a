#pragma once

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// A frame whose first pass asks to be laid out again runs the app's update
// twice with the same input, and a click then reaches its widget in both
// passes. A toggle or another action that is not idempotent asks this
// first: true the first time `id` acts in the window's current frame, false
// in the pass that repeats it.
bool once_per_frame(ui_toolkit::Ui& ui, ui_toolkit::Id id);

}  // namespace vorlinth_desktop

namespace vorlinth_desktop {

// `current` as the frame's first pass saw it: a flag the first pass changed
// keeps, for the repeated pass, the value the frame began with.
bool at_frame_start(ui_toolkit::Ui& ui, ui_toolkit::Id id, bool current);

}  // namespace vorlinth_desktop
