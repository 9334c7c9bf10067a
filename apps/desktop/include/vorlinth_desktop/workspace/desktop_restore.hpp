#pragma once

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// Makes a stored desktop the app's live one: its spaces, each with a parked
// state of its own (sharing only the pause-all switch) and the selected or
// else the first one current; a session for every remembered tab without
// one, closed (nothing connects or starts); the tabs in their order; the
// monitor tabs, the serial and new-tab tabs, the library page and the
// selected tab, each falling back to the vault where it names nothing
// open. A current layout from before spaces becomes the first space, with
// a tab for each of its terminal areas. The tool panel stays as it was.
void restore_desktop(DesktopApp& app, vorlinth_desktop_prefs::workspace::Desktop desktop);

}  // namespace vorlinth_desktop
