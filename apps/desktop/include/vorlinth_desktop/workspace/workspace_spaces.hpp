#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

// The spaces of the terminal workspace: named, coloured workspaces the user
// switches between. The live desktop lists them; the selected one's state
// is the app's current workspace, and every other space that was shown
// keeps its state parked until it is selected again.
namespace vorlinth_desktop {

class DesktopApp;

// "작업 공간 N" in the language, for the smallest N from 1 that no space is
// named exactly.
std::string next_space_name(std::span<const workspace_records::Space> spaces, vorlinth_i18n::UiLanguage language);

// A new space (at most 32): a default layout with the current state's saved
// configurations and bindings, the one pause-all switch, colour 0, named as
// above; it is selected.
void add_workspace(DesktopApp& app);

// Without any space, the first one ("작업 공간 1") is made and selected.
void ensure_workspace(DesktopApp& app);

// Selects a space and shows the workspace tab. The current state is parked
// under the space that was selected (dropped when none was), its windows to
// be put back where they were when it is shown again, and the space's
// parked state becomes current, with the saved configurations, bindings,
// sessions seen connected and tool panel of the state it replaces. A space
// known only by its record gets a state made from it first; an id no space
// has selects nothing. A state none of whose windows was opened yet opens
// those its layout lists (the ones open when the program last ended).
void switch_space(DesktopApp& app, const Uuid& space);
// A space's state made from its record: the current settings with the
// record's layout, its areas' sessions, the app's pause switch.
TerminalWorkspace space_state_from_record(const DesktopApp& app, const workspace_records::Space& space);

// Removes a space with its parked state; the extra windows of that state
// are hidden with it (a window no frame shows any more is taken down by the
// toolkit). Deleting the selected space leaves a fresh default state
// (keeping the saved configurations, bindings, pause-all switch and tool
// panel), no space selected and the vault tab shown. Tabs stay open.
void delete_space(DesktopApp& app, const Uuid& space);

// The live state of a space: the current one for the selected space, its
// parked one for another; none for a space never shown.
TerminalWorkspace* space_state(DesktopApp& app, const Uuid& space);
const TerminalWorkspace* space_state(const DesktopApp& app, const Uuid& space);

// The record of a space as its live state has it: the state's layout, its
// areas' sessions and the areas of its open extra windows.
workspace_records::Space live_layout_snapshot(const Uuid& id, std::string name, std::uint8_t color,
                                              const TerminalWorkspace& state);

// Takes a session out of every area of every space (one session, one area):
// of the current and the parked states and their open extra windows
// (`forget_session`), and of the spaces' recorded areas and window areas.
void clear_session_from_layouts(DesktopApp& app, const Uuid& session);

// The layout record of a window of a space: the live state's for an open
// one, else the one the space's record kept when the user closed it.
const workspace_records::Window* window_record(const workspace_records::Space& space, const TerminalWorkspace& state,
                                               const Uuid& window);

// Keeps the records of an extra window of the selected space that the user
// closes (its layout and its areas' sessions) in the space's record, so
// that revealing one of its sessions can open it again.
void keep_closed_window_record(DesktopApp& app, const WorkspaceWindow& closed);

// Where a visible area of a space shows a session.
struct TabLocation {
    Uuid space;
    std::uint8_t area = 0;
    // None for the space's main window.
    std::optional<Uuid> window;
    std::uint8_t color = 0;
    std::string name;
};

// The first space, in strip order, whose live or parked state shows the
// session in a visible area of its main window, else of an open extra
// window, else of a recorded (possibly closed) window.
std::optional<TabLocation> locate_tab(const DesktopApp& app, const Uuid& session);

// Makes `area` the one the user works in: focused, its terminal asked to
// take the keys, another area's maximization ended.
void focus_workspace_area(TerminalWorkspace& workspace, std::uint8_t area);

// When the space on show runs in the main window and has `session` in a
// visible area there: the workspace page shows it, that area focused, and
// the result is true. No other space or window is looked at.
bool main_workspace_reveals(DesktopApp& app, const Uuid& session);

}  // namespace vorlinth_desktop
