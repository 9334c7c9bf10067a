// Where a monitored server's dashboard goes, from its card's menu.
#include "vorlinth_desktop/workspace/monitor_placement_menu.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/area_rearrangement.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Builds the menu that sends a server's dashboard to its own tab or to a workspace area, and
// carries out the choice. The entries list the visible areas of the main workspace first, with no
// window id, then those of its extra windows, whose labels also carry the window's place in the
// list. A click hands its entry to place_monitor_area, which takes the split path for the main
// workspace and writes straight into an extra window's layout.
std::vector<MonitorAreaEntry> monitor_area_entries(const DesktopApp& app) {
    const std::string space = vorlinth_i18n::translate_current("작업 공간");
    const std::string area = vorlinth_i18n::translate_current("영역");
    std::vector<MonitorAreaEntry> entries;
    const auto areas = [](const TerminalWorkspace& w) {
        return workspace_records::area_count(w.settings.current.arrangement);
    };
    for (std::size_t slot = 0; slot < areas(app.workspace); ++slot)
        entries.push_back({.window = std::nullopt, .slot = static_cast<std::uint8_t>(slot),
                           .label = fmt::format("{} · {} {}", space, area, slot + 1)});
    for (std::size_t n = 0; n < app.workspace.windows.size(); ++n) {
        const WorkspaceWindow& w = app.workspace.windows[n];
        for (std::size_t slot = 0; slot < areas(w.workspace); ++slot)
            entries.push_back({.window = w.id, .slot = static_cast<std::uint8_t>(slot),
                               .label = fmt::format("{} {} · {} {}", space, n + 1, area, slot + 1)});
    }
    return entries;
}

void place_monitor_area(DesktopApp& app, const MonitorAreaEntry& entry, const Uuid& host) {
    const workspace_records::Pane pane = workspace_records::Pane::monitor(host);
    if (!entry.window) {
        // An area the grid shows already: a split that moves nothing.
        const workspace_records::Arrangement arrangement = app.workspace.settings.current.arrangement;
        // Without a remap for this arrangement and slot, the click changes nothing in the
        // workspace.
        if (const auto remap = vorlinth_workspace::split_area_remap(arrangement, entry.slot,
                                                                    vorlinth_workspace::SplitSide::None))
            place_monitor_in_new_split(app, host, remap->arrangement, remap->moves, remap->new_area);
        return;
    }
    WorkspaceWindow* w = app.workspace.find_window(*entry.window);
    // The entry holds an id, not a pointer, so a window that is no longer found ends the placement
    // here.
    if (!w) return;
    // Session, host and pane are parallel records of one area. The session and host go first, or
    // the area would still hold them beside the monitor pane.
    w->workspace.slots[entry.slot].reset();
    w->workspace.settings.current.hosts[entry.slot].reset();
    w->workspace.settings.current.panes[entry.slot] = pane;
    // The notice lets the frame pass clear the same monitor pane from other areas and keep this
    // one.
    app.workspace.shared->pane_notices.push_back({.pane = pane, .workspace = w->id, .slot = entry.slot});
    w->focus_requested = true;
}

void send_monitor_to_workspace_menu(DesktopApp& app, ui_toolkit::Ui& menu, const Uuid& host) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx()));
    if (kestrune_ui_kit::menu::item(menu, theme, {.label = vorlinth_i18n::translate_current("모니터링 탭 열기")})
            .clicked) {
        auto& tabs = app.monitoring.monitor_tabs;
        // A host that already has a tab is not added twice; the tab is just selected below.
        if (std::ranges::find(tabs, host) == tabs.end()) tabs.push_back(host);
        app.current_tab = DesktopTab{DesktopTab::HostMonitor{host}};
        menu.close_popup(menu.layer().id);
    }
    // The entries are a list of values built before the loop, so placing a pane does not disturb
    // the iteration.
    for (const MonitorAreaEntry& entry : monitor_area_entries(app)) {
        if (!kestrune_ui_kit::menu::item(menu, theme, {.label = entry.label}).clicked) continue;
        place_monitor_area(app, entry, host);
        menu.close_popup(menu.layer().id);
    }
}

}  // namespace vorlinth_desktop
