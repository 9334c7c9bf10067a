#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/split_panel.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

namespace vorlinth_desktop {

// One row of the vaults page's sections, in the order the sidebar and the
// menus list them. The label is the Korean catalogue key.
struct VaultSectionRow {
    VaultSection section;
    vorlinth_app_widgets::AppIcon icon;
    std::string_view label;
};
extern const std::array<VaultSectionRow, 9> kVaultSectionRows;

// What the central area shows.
enum class ContentPage : std::uint8_t {
    StoreError,
    WorkspaceSettings,
    HostMonitor,
    Sftp,
    Serial,
    Session,
    NewTab,
    Hosts,
    SessionLogs,
    Fleet,
    Triggers,
    Cloud,
    VaultLibrary,
};
// A data file that could not be opened hides every tab behind its error.
ContentPage route_page(bool store_error, const DesktopTab& tab, VaultSection section);

struct TerminalSplit {
    bool active = false;
    std::size_t left = 0;
    std::size_t right = 0;
};
// Switches the split off when either of its sessions is shown in a
// workspace window of its own.
void check_terminal_split(TerminalSplit& split, std::size_t sessions,
                          const std::function<bool(std::size_t)>& shown_in_workspace_window);
// Whether the session page of `current` shows the split: it must still be
// active, hold two different sessions that exist, one of them current.
bool shows_terminal_split(const TerminalSplit& split, std::size_t current, std::size_t sessions);

// The split's divider: a fraction between a quarter and three quarters, at
// least 280 points for each pane.
vorlinth_app_widgets::Splitter terminal_split_splitter();
vorlinth_app_widgets::SplitPanel terminal_split_panel();

// The serial terminal's font size after `steps` half-point steps.
float serial_font_size(float size, int steps);

class DesktopApp;

// The id a page is drawn under.
std::string_view content_page_id(ContentPage page);

// The central area of this frame: the data file's error page, or the page
// of the current tab (and vaults section).
void route_content(ui_toolkit::Ui& ui, DesktopApp& app);

// The page shown instead of every tab while the data file cannot be used.
void store_error_page(ui_toolkit::Ui& ui, std::string_view error);

}  // namespace vorlinth_desktop
