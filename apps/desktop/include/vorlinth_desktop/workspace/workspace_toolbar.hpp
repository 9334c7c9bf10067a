#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"

// The workspace toolbar shown at the top of a full-screen workspace window,
// its layout picker and its configuration menu.
namespace vorlinth_desktop {

class DesktopApp;

// The five arrangements the picker offers, with the labels of their hover texts.
struct LayoutPickerCell {
    workspace_records::Arrangement arrangement;
    std::string_view label;
};
inline constexpr std::array<LayoutPickerCell, 5> kLayoutPickerCells{{
    {workspace_records::Arrangement::Single, "1"},
    {workspace_records::Arrangement::Columns, "1 × 2"},
    {workspace_records::Arrangement::Rows, "2 × 1"},
    {workspace_records::Arrangement::MainSide, "1 + 2"},
    {workspace_records::Arrangement::Grid, "2 × 2"},
}};

// A cell chosen: a different arrangement becomes current with the default
// stops; focus, zoom and the areas' content stay. False when it already was.
bool choose_layout_arrangement(workspace_records::WorkspaceLayout& layout, workspace_records::Arrangement arrangement);
// The picker: five cells in a 172 x 28 strip at the region's cursor.
void layout_picker(DesktopApp& app, ui_toolkit::Ui& ui);

// The active configuration differs from what is shown now: its layout
// (floats compared exactly) or its desktop (one present and one absent
// counts). False with none active.
bool active_configuration_changed(const workspace_records::Settings& settings);
// The name of the active configuration, if one is active.
std::optional<std::string> active_configuration_name(const workspace_records::Settings& settings);

// Opens the configuration-name dialog: renaming the active configuration
// (starting from its name) or saving the shown layout as a new one.
void open_configuration_naming(TerminalWorkspace& workspace, bool rename, std::string name);

// The configuration menu's contents for one frame: the saved
// configurations (the active one checked, "변경됨" when changed) and the
// actions on them. A configuration clicked is handed back in `chosen`.
void configuration_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::optional<Uuid>& chosen);

// What the toolbar is drawn with, given by its host each frame.
struct ToolbarInputs {
    std::string fallback_title;
    // "활성", "비활성", "연결되지 않은 영역" or "지정 모니터 없음".
    std::string_view status;
    std::vector<ui_toolkit::PixelRect> monitors;
    ui_toolkit::Color title_color;
    ui_toolkit::Color status_color;
    ui_toolkit::Color active_dot;
    ui_toolkit::Color other_dot;
    ui_toolkit::Color changed_color;
    ui_toolkit::Color muted_color;
    // Set by the configuration menu when a configuration was chosen.
    std::optional<Uuid>* chosen = nullptr;
};

// The 1-based number of the first monitor that holds the layout's assigned
// point; none without a point or when no monitor holds it.
std::optional<std::size_t> assigned_monitor_number(const workspace_records::WorkspaceLayout& layout,
                                                   std::span<const ui_toolkit::PixelRect> monitors);

void workspace_toolbar_contents(DesktopApp& app, const ToolbarInputs& inputs, ui_toolkit::Ui& ui);
void workspace_toolbar_right_contents(DesktopApp& app, const ToolbarInputs& inputs, ui_toolkit::Ui& ui);

// The toolbar's host: in full screen the toolbar's two areas across
// `drawing`; otherwise the tool panel's place (its panel comes with the tool
// panel) and the toolbar rectangle is cleared. A configuration chosen from
// its menu is returned.
std::optional<Uuid> workspace_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing);

}  // namespace vorlinth_desktop
