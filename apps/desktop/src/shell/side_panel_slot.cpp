// Where the frame hands the side panels to their widgets: the sidebar, its
// rail and its overlay; the right-hand panel holds the host drawer or the
// session rail.
#include "vorlinth_desktop/shell/side_panel_slot.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_drawer.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"
#include "vorlinth_desktop/shell/sidebar.hpp"

namespace vorlinth_desktop {
namespace {

// The overlay's margins, left and right and top and bottom together: the
// overlay body takes the overlay's size and leaves them out itself.
constexpr ui_toolkit::Vec2 kOverlayMarginSum{8, 26};

}  // namespace

void side_panel_slot(ui_toolkit::Ui& ui, DesktopApp& app, SidePanelSlot slot, WidthClass width) {
    const SidebarView view = sidebar_view(app);
    SidebarActions actions;
    switch (slot) {
        case SidePanelSlot::Sidebar:
            actions = sidebar_body(ui, ui.max_rect(), view);
            break;
        case SidePanelSlot::SidebarRail:
            actions = section_rail(ui, view);
            break;
        case SidePanelSlot::SidebarOverlay: {
            const ui_toolkit::Rect content = ui.max_rect();
            actions = sidebar_overlay_body(
                ui, ui_toolkit::Rect::from_min_size(content.min, content.size() + kOverlayMarginSum), view);
            break;
        }
    }
    if (actions == SidebarActions{}) return;
    apply_sidebar_actions(actions, width,
                          {.section = app.vault_section,
                           .tab = app.current_tab,
                           .settings_open = app.settings_open,
                           .sidebar_collapsed = app.sidebar_collapsed,
                           .sidebar_overlay_open = app.sidebar_overlay_open});
    // The settings window opens on its first page.
    if (actions.open_settings) app.settings_page = 0;
    // Picking a section in the overlay is done with it.
    if (slot == SidePanelSlot::SidebarOverlay && actions.section) app.sidebar_overlay_open = false;
}

void aux_panel_slot(ui_toolkit::Ui& ui, DesktopApp& app, AuxKind kind) {
    if (kind == AuxKind::SessionRail) session_rail(ui, app);
    if (kind == AuxKind::HostDrawer) host_drawer(ui, app);
}

}  // namespace vorlinth_desktop
