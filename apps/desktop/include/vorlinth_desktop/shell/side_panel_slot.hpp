#pragma once
#include <cstdint>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// Where the frame hands a side panel's contents to their widgets.
enum class SidePanelSlot : std::uint8_t {
    Sidebar,         // the full sidebar, docked
    SidebarRail,     // the narrow rail of section icons
    SidebarOverlay,  // the sidebar over the page in a window too narrow to dock it
};

// The sidebar, its rail or its overlay in the region of `ui`; the width class
// says which form the window is in. Its clicks are carried out after it is
// drawn (`apply_sidebar_actions`): picking a section sets the app's
// `vault_section` (and in the overlay also closes it), the settings entry
// opens the settings window on its first page, the rail's expand button
// toggles the sidebar.
void side_panel_slot(ui_toolkit::Ui& ui, DesktopApp& app, SidePanelSlot slot, WidthClass width);

// The right-hand panel (host drawer or session rail), docked or as overlay.
void aux_panel_slot(ui_toolkit::Ui& ui, DesktopApp& app, AuxKind kind);

}  // namespace vorlinth_desktop
