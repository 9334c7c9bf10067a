#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"

// The workspace driven from the keyboard: what each command does, and the
// bound chords run once a frame in the window they were pressed in.
namespace vorlinth_desktop {

class DesktopApp;

// The chord texts of the bindings, in list order: what a new chord (a
// binding's or the app lock's) is compared with.
std::vector<std::string_view> binding_chords(std::span<const vorlinth_desktop_prefs::workspace::Binding> bindings);

// One command on the current workspace: Open shows the workspace tab;
// Settings shows it and toggles the docked tool panel; Pause toggles the
// pause-all switch of every window; NextPane moves the focused area on
// (wrapping within the visible areas) and asks for its terminal to take the
// keyboard; Zoom zooms the focused area or ends the zoom; Apply makes the
// saved configuration current (nothing when none has the id) and shows the
// workspace tab.
void run_workspace_command(DesktopApp& app, ui_toolkit::Ui& ui,
                           const vorlinth_desktop_prefs::workspace::WorkspaceCommand& command);

// At most one bound command for the presses of this frame in the window
// `ui` draws (the workspace drawn is `app.workspace`): the first binding in
// list order whose chord is usable and was freshly pressed takes the press
// and runs (presses come only to the window that has the keyboard). Nothing
// while a modal or the command palette is open, or while a widget other
// than a terminal has focus (a text field keeps its keys).
void run_workspace_shortcuts(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
