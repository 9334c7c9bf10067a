#pragma once

#include "vorlinth_desktop_prefs/workspace/settings.hpp"

namespace vorlinth_workspace {

// Repairs the settings a live workspace is built from, in place: the current
// layout, the desktop, and each saved configuration's layout and desktop;
// an active id that names no saved configuration becomes none. Names and
// chords stay as they are (they are checked where they are given). Reading
// repairs the same records already, but a state is also built from records
// that were changed in memory since.
void repair_settings(vorlinth_desktop_prefs::workspace::Settings& settings);

}  // namespace vorlinth_workspace
