#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

// The workspace's tool panel at the right edge: docked beside the areas in
// a wide workspace, floating over them in a narrow one. From top to
// bottom: the head (space, status, close), the twelve layout cells, the
// list of what can go into the focused area, and the footer (broadcast,
// the run switch, configurations, monitor, settings).
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr float kToolPanelNarrowBelow = 900;
inline constexpr float kToolPanelWidth = 288;

// Where the panel goes in a drawing area of this frame.
struct ToolPanelPlacement {
    bool narrow = false;
    // The open flag of the mode this width gives is set.
    bool shown = false;
    ui_toolkit::Rect panel{};
    // The room left for the areas beside the panel.
    float areas_width = 0;
};
ToolPanelPlacement tool_panel_placement(ui_toolkit::Rect drawing, bool wide_open, bool narrow_open);

// The open flag that counts in the mode the workspace was last drawn in.
bool tool_panel_shown(const TerminalWorkspace& workspace);
void toggle_tool_panel(TerminalWorkspace& workspace);

// The window's centre (its outer rectangle in points, times the pixel
// factor) as the assigned monitor's centre, when no monitor is assigned
// and a listed monitor holds it, unless that monitor holds one of the
// `held` points: there another active extra window sits, and one of the two
// would be switched off by the one-per-monitor rule. The window then waits
// unassigned until it is on a free monitor (or the user picks one in the
// monitor menu).
void assign_workspace_monitor(workspace_records::WorkspaceLayout& layout, std::optional<ui_toolkit::Rect> outer,
                              float pixels_per_point, std::span<const ui_toolkit::PixelRect> monitors,
                              std::span<const std::array<std::int32_t, 2>> held = {});
// For an extra window's workspace, the assigned points of the other active
// extra windows of the window list (the last placement pass's, with the
// assignments made since); none for the main window's, which the
// one-per-monitor rule leaves alone.
std::vector<std::array<std::int32_t, 2>> monitors_held_by_others(const TerminalWorkspace& workspace);
// The assignment for the window `ui` draws, from its outer rectangle and
// the monitors it sees; one made is entered in the window list at once, so
// that a window drawn later in the same frame does not take the same monitor.
void assign_monitor_from_window(TerminalWorkspace& workspace, const ui_toolkit::Ui& ui);

// The workspace's one-phrase status (an untranslated catalogue key):
// "지정 모니터 없음", "비활성", "변경됨", "연결되지 않은 영역" or "활성".
std::string_view workspace_status_label(const TerminalWorkspace& workspace,
                                        std::span<const ui_toolkit::PixelRect> monitors);

// The footer is shorter in an extra window: it has no configurations.
float tool_panel_footer_height(const TerminalWorkspace& workspace);

// A click on a layout cell: the arrangement (its boundaries reset when it
// changes), no zoom, and the focus back on area 0 when it fell off the end.
void choose_layout_cell(TerminalWorkspace& workspace, workspace_records::Arrangement arrangement);

// Outside full screen: the panel where `tool_panel_placement` puts it, when
// its flag is set. Returns the configuration picked in its menu.
std::optional<Uuid> show_tool_panel(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing);

// The panel's four blocks in `panel`; `areas` is the room left for the
// areas beside it, which decides the layout cells that can be chosen.
void tool_panel(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<Uuid>& chosen, ui_toolkit::Rect panel,
                ui_toolkit::Vec2 areas);

// The list block: caption, search and the four sections.
void tool_panel_list(DesktopApp& app, ui_toolkit::Ui& ui);

// The open sessions as the list sees them, and the system logo known for
// each host.
std::vector<vorlinth_workspace::OpenSessionEntry> tool_panel_session_entries(const DesktopApp& app);
vorlinth_workspace::HostSystems tool_panel_host_systems(const DesktopApp& app);

// Puts what the row stands for into the focused area (a new connection or
// terminal opened first), then gives that area the keys and closes a
// floating panel.
void choose_tool_panel_row(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_workspace::RowKey& key);

// One line of text cut with "…" at `width`, in the "bold" family when
// asked and the application has one.
std::shared_ptr<const ui_toolkit::Galley> tool_panel_line(ui_toolkit::Ui& ui, std::string text, float size,
                                                          ui_toolkit::Color color, float width, bool bold = false);

// The list's painted pieces.
// A 22-point sub-header: the caption and a rule after it.
void rule_header(ui_toolkit::Ui& ui, std::string_view caption);
// The clickable header of a collapsible section, with its row count.
ui_toolkit::Response section_row(ui_toolkit::Ui& ui, std::string_view caption, std::uint64_t count, bool open);
// One session or host row, 26 points high: selected (the focused area
// shows it) takes the accent tint, highlighted (the keyboard cursor) the
// hover fill, and highlighted and focused (the list has the keys) an
// accent outline besides.
ui_toolkit::Response panel_list_row(ui_toolkit::Ui& ui, const vorlinth_workspace::ToolPanelRow& row, bool selected,
                                    bool highlighted, bool focused, bool draggable);
// A miniature of the arrangement's areas, 28 x 18 points, centred in `rect`.
void arrangement_thumbnail(ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                           workspace_records::Arrangement arrangement, ui_toolkit::Color color);
// The drop-down button a popup menu hangs from, showing `label`.
ui_toolkit::Response picker_button(ui_toolkit::Ui& ui, std::string_view label);

// The body of the "모든 탭 보기" popup: at least 260 points wide, its rows
// without gaps in the scroll area "all-tabs-list", at most `max_height` high.
void all_tabs_popup(ui_toolkit::Ui& ui, float max_height, const std::function<void(ui_toolkit::Ui&)>& rows);

}  // namespace vorlinth_desktop
