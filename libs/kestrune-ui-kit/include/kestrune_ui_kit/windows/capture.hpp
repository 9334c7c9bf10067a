#pragma once

#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"

namespace kestrune_ui_kit {

// Capture mode, for automated screen captures: KESTRUNE_CAPTURE is "1"
// (white space around it allowed). Read anew each time.
bool capture_mode_enabled();
// The rule for a value (none: unset); a value that is not UTF-8 is off.
bool capture_mode_from(const char* value);

// In capture mode, puts the current window below all others once, in its
// third frame (after it has drawn twice); nothing otherwise.
void apply_capture_mode_once(ui_toolkit::Ui& ui);

// A new window made off-screen at (-32000, 0), not activated and without a
// task bar entry.
ui_toolkit::ViewportOptions place_viewport_offscreen(ui_toolkit::ViewportOptions options);

// Whether a source may be fetched: any local path, and an http(s) address
// only outside capture mode.
bool capture_permits_fetch(std::string_view source);

}  // namespace kestrune_ui_kit
