#pragma once

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/shell/status_bar.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The main window's panels for one unlocked frame: title bar, menu bar, tab
// strip, status bar, sidebar or rail, the right-hand panel, the central page,
// the split dividers (which save the preferences when a drag ends) and the
// overlays of narrow windows.
void show_shell(DesktopApp& app, ui_toolkit::Ui& ui);

// The status bar's counts of the app's sessions and listed hosts.
StatusCounts status_counts(const DesktopApp& app);

// The central panel's fill on a session page: its terminal's background.
ui_toolkit::Color session_background(const DesktopApp& app, const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
