#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"

// The monitored server's menu of where its monitoring dashboard goes: its
// own monitoring tab, or a visible area of any workspace window.
namespace vorlinth_desktop {

class DesktopApp;

// One area the dashboard can be put into: of the current workspace (no
// window) or of an extra window, with its menu label.
struct MonitorAreaEntry {
    std::optional<vorlinth_domain::Uuid> window;
    std::uint8_t slot = 0;
    std::string label;
};

// The current workspace's visible areas in order ("작업 공간 · 영역 N"),
// then each extra window's, numbered from 1 in window order
// ("작업 공간 W · 영역 N").
std::vector<MonitorAreaEntry> monitor_area_entries(const DesktopApp& app);

// Puts the host's dashboard into the entry's area, alone there, with the
// notice that takes it out of every other area; in the main window through
// `place_monitor_in_new_split` (the workspace tab shows, a maximization
// ends), an extra window is brought to the front.
void place_monitor_area(DesktopApp& app, const MonitorAreaEntry& entry, const vorlinth_domain::Uuid& host);

// The menu's entries: the monitoring tab first, then every area above. A
// click acts and closes the menu.
void send_monitor_to_workspace_menu(DesktopApp& app, ui_toolkit::Ui& menu, const vorlinth_domain::Uuid& host);

}  // namespace vorlinth_desktop
