#pragma once
#include <cstddef>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// What the sidebar and the rail show, read from the app state each frame.
struct SidebarView {
    VaultSection section = VaultSection::Hosts;
    // The host list as the search text filters it, and the identities.
    std::size_t hosts = 0;
    std::size_t identities = 0;
};
SidebarView sidebar_view(const DesktopApp& app);

// What a click in the sidebar or the rail asks for; the frame carries it
// out after drawing (`apply_sidebar_actions`).
struct SidebarActions {
    std::optional<VaultSection> section{};
    bool open_settings = false;
    // The rail's expand button.
    bool expand = false;
    friend bool operator==(const SidebarActions&, const SidebarActions&) = default;
};

// The full sidebar filling `area`: the title, a row per vault section and
// the settings row in a scrolling part ("sidebar-sections"), the host and
// credential counts in a card at the bottom ("sidebar-foot").
SidebarActions sidebar_body(ui_toolkit::Ui& ui, ui_toolkit::Rect area, const SidebarView& view);
// The full sidebar in its overlay (a window narrower than the wide class):
// in `overlay`'s content less 8 points of width and 26 of height.
SidebarActions sidebar_overlay_body(ui_toolkit::Ui& ui, ui_toolkit::Rect overlay, const SidebarView& view);
// The narrow rail: the expand button, a line, a button per section and the
// settings button, drawn in the region from its cursor down.
SidebarActions section_rail(ui_toolkit::Ui& ui, const SidebarView& view);

// The flags a sidebar click changes.
struct SidebarTargets {
    VaultSection& section;
    DesktopTab& tab;
    bool& settings_open;
    bool& sidebar_collapsed;
    bool& sidebar_overlay_open;
};
// Choosing Monitoring also shows the vaults tab; the expand button brings
// the full sidebar back in a wide window and opens or closes its overlay in
// a narrower one, where the collapsed flag keeps its value.
void apply_sidebar_actions(const SidebarActions& actions, WidthClass width, SidebarTargets targets);

}  // namespace vorlinth_desktop
