#pragma once

#include <span>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"

// What the desktop snapshot keeps of the stored desktop while it rebuilds
// the rest from the live state.
namespace vorlinth_workspace {

// The terminal tabs of the open sessions, in session order: each session's
// id and content as given (`sessions` holds no groups), and the group that
// the previous list gave that id (none when it was not there).
std::vector<vorlinth_desktop_prefs::workspace::TabRef> session_tabs(
    std::span<const vorlinth_desktop_prefs::workspace::TabRef> sessions,
    std::span<const vorlinth_desktop_prefs::workspace::TabRef> previous);

// Appends to the records of the open windows (`fresh`), in their old order,
// the old records of the windows that are not open, so that the areas of a
// window the user closed are still there when it is opened again.
void keep_closed_window_records(std::vector<vorlinth_desktop_prefs::workspace::SpaceWindow>& fresh,
                                std::span<const vorlinth_desktop_prefs::workspace::SpaceWindow> old);

}  // namespace vorlinth_workspace
