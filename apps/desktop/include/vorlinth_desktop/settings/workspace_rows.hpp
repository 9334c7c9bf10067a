#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// The rows of the workspace settings' windows-and-monitors page and of its
// general page: which monitors hold workspace windows, opening, moving and
// restoring windows, the 2 x 2 dividers' coupling and filling the areas.
// Requests for other windows go into the shared cells, which the next
// placement pass carries out; layout changes are made at once.
namespace vorlinth_desktop {

class DesktopApp;

namespace kit_rows = kestrune_ui_kit::settings;

// The first window of the last pass's list whose monitor point lies on the
// monitor (left and top edges in, right and bottom edges out), or none.
std::optional<WorkspaceWindowEntry> window_on_monitor(std::span<const WorkspaceWindowEntry> windows,
                                                      const ui_toolkit::PixelRect& monitor);
// The first monitor that holds the point, or none.
std::optional<ui_toolkit::PixelRect> monitor_holding(std::span<const ui_toolkit::PixelRect> monitors,
                                                     const std::array<std::int32_t, 2>& point);

// What a monitor's row works on: the monitor, the window found on it, the
// id of the workspace being drawn and the shared cells.
struct WorkspaceWindowRow {
    ui_toolkit::PixelRect monitor{};
    std::optional<WorkspaceWindowEntry> window{};
    Uuid current{};
    WorkspaceShared& shared;
    // Where a click on the window's button asks for it to come to the front.
    std::optional<Uuid>& focus_request;
};

// No window on the monitor: "작업 공간 만들기" asks for one there. A window
// on it: "현재 창" (the one drawn) or "열기" brings it to the front, and its
// switch asks for its workspace to be switched on or off.
void settings_item_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                    std::string_view label, std::string_view description,
                                    const WorkspaceWindowRow& row);
// "열기": one more default workspace window per click.
void settings_item_new_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                        std::string_view label, std::string_view description,
                                        std::uint32_t& open_requests);
// The two move menus of the current workspace window.
void settings_item_move_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                         std::string_view label, DesktopApp& app);

// The commands that put the window `ui` draws onto the whole monitor: its
// size in points at the window's scale, then its corner (centred when the
// window comes out smaller), never maximized.
std::vector<ui_toolkit::ViewportCommand> restore_to_monitor_commands(const ui_toolkit::PixelRect& monitor,
                                                                     const ui_toolkit::ViewportInfo& viewport,
                                                                     float pixels_per_point);
// "복원" sends those commands to the window drawn; the layout keeps its
// monitor point.
void settings_item_restore_window_monitor(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                          std::string_view label, const ui_toolkit::PixelRect& monitor);

// Choosing a divider mode: a first per-row (per-column) choice starts both
// rows (columns) at the shared position; a pair set before comes back.
// Returns whether the mode changed.
bool choose_grid_adjust(workspace_records::WorkspaceLayout& layout, workspace_records::GridAdjust mode);
// Every divider back to the middle; the mode stays.
void reset_grid_dividers(workspace_records::WorkspaceLayout& layout);
void settings_item_split_coupling(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::string_view label,
                                  std::string_view description, workspace_records::WorkspaceLayout& layout);

// The open sessions, in list order and passing over those sent back to a
// tab, put into the current arrangement's areas; every other slot emptied.
void arrange_open_terminals(DesktopApp& app);
// All nine areas emptied: session, pane and host; no notices.
void clear_area_selection(TerminalWorkspace& workspace);
void settings_item_open_terminal_placement(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                           std::string_view label, std::string_view description, DesktopApp& app);

}  // namespace vorlinth_desktop
