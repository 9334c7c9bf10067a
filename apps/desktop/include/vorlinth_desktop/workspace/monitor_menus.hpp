#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_domain/uuid.hpp"

// The menus that move the current workspace window onto a monitor or bring
// another workspace window to the front.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kMonitorMenuItemHeight = 26;

// "모니터 N · width × height", N counting the monitors from 1.
std::string monitor_menu_label(std::size_t number, const ui_toolkit::PixelRect& monitor);

// What a click on a monitor does: when another workspace of the last
// pass's list sits on it, that workspace's window comes to the front
// (`focus`, nil for the main window) and nothing moves; otherwise the
// current window moves there and takes the monitor's centre (`move_to`).
struct MonitorMenuChoice {
    std::optional<Uuid> focus;
    std::optional<std::array<std::int32_t, 2>> move_to;
    friend bool operator==(const MonitorMenuChoice&, const MonitorMenuChoice&) = default;
};
MonitorMenuChoice monitor_menu_choice(std::span<const WorkspaceWindowEntry> windows, const Uuid& current,
                                      const ui_toolkit::PixelRect& monitor);

// Whether the monitor's item is checked for the window `ui` draws: the
// centre of its outer rectangle lies on it, or else the monitor holding
// the monitor's own centre has the window's monitor's name.
bool monitor_menu_checked(ui_toolkit::Ui& ui, const ui_toolkit::PixelRect& monitor);

// The current workspace window moved onto the monitor: its layout's
// monitor, out of full screen, placed on the monitor with its size.
void move_workspace_window_to_monitor(DesktopApp& app, ui_toolkit::Ui& ui, const ui_toolkit::PixelRect& monitor);

// The monitors as menu items (a note when none is listed); a click is
// carried out as `monitor_menu_choice` says and closes the menu.
void window_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui);
// The same over the given monitors (`list_monitors`' form).
void window_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors);
// "작업 공간" (the main window; choosing it sets `main_chosen`) and one
// "작업 공간 N" per open extra window of the live workspace; the one chosen
// comes to the front.
void windows_menu(ui_toolkit::Ui& ui, DesktopApp& app, bool& main_chosen);
// "모니터로 이동" and "열린 작업 공간": submenus inside a menu, buttons
// with their menus otherwise.
void move_to_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
