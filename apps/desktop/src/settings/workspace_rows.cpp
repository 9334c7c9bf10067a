// The workspace settings' window and area rows, each a generic settings
// row around its controls.
#include "vorlinth_desktop/settings/workspace_rows.hpp"

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::GridAdjust;

void workspace_row(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::string_view label,
                   std::string_view description, const kit_rows::ItemControl& control) {
    (void)kit_rows::item(ui, colors, label, description, std::nullopt, kit_rows::TextClick::HoverOnly, control);
}

ui_toolkit::Response workspace_row_button(ui_toolkit::Ui& ui, std::string_view korean) {
    return vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                  vorlinth_app_widgets::AppIcon::None,
                                                  vorlinth_i18n::translate_current(korean), true, 28);
}

}  // namespace

std::optional<WorkspaceWindowEntry> window_on_monitor(std::span<const WorkspaceWindowEntry> windows,
                                                      const ui_toolkit::PixelRect& monitor) {
    for (const WorkspaceWindowEntry& entry : windows)
        if (entry.monitor && monitor_holds(monitor, *entry.monitor)) return entry;
    return std::nullopt;
}

std::optional<ui_toolkit::PixelRect> monitor_holding(std::span<const ui_toolkit::PixelRect> monitors,
                                                     const std::array<std::int32_t, 2>& point) {
    for (const ui_toolkit::PixelRect& monitor : monitors)
        if (monitor_holds(monitor, point)) return monitor;
    return std::nullopt;
}

void settings_item_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                    std::string_view label, std::string_view description,
                                    const WorkspaceWindowRow& row) {
    workspace_row(ui, colors, label, description, [&](ui_toolkit::Ui& area) {
        if (!row.window) {
            // The next pass opens it unless a window took the monitor meanwhile.
            const ui_toolkit::Response create = workspace_row_button(area, "작업 공간 만들기");
            if (create.clicked) row.shared.monitor_open_requests.push_back(row.monitor);
            return create;
        }
        const WorkspaceWindowEntry& entry = *row.window;
        const ui_toolkit::Response open =
            workspace_row_button(area, entry.workspace == row.current ? "현재 창" : "열기");
        // The nil id is the main window: the frame focuses the root window.
        if (open.clicked) row.focus_request = entry.workspace;
        // A copy: the stored value follows once the pass has applied the
        // request and kept one switched-on window per monitor.
        bool active = entry.active;
        if (kestrune_ui_kit::choice::toggle_switch(area, kit_rows::widget_theme_of(colors), active, label).changed)
            row.shared.active_toggles.push_back({.workspace = entry.workspace, .active = active});
        return open;
    });
}

void settings_item_new_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                        std::string_view label, std::string_view description,
                                        std::uint32_t& open_requests) {
    workspace_row(ui, colors, label, description, [&](ui_toolkit::Ui& area) {
        const ui_toolkit::Response open = workspace_row_button(area, "열기");
        if (open.clicked) {
            ++open_requests;
            area.request_repaint();
        }
        return open;
    });
}

void settings_item_move_workspace_window(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                         std::string_view label, DesktopApp& app) {
    workspace_row(ui, colors, label, "", [&](ui_toolkit::Ui& area) {
        move_to_monitor_menu(app, area);
        return ui_toolkit::Response{};
    });
}

std::vector<ui_toolkit::ViewportCommand> restore_to_monitor_commands(const ui_toolkit::PixelRect& monitor,
                                                                     const ui_toolkit::ViewportInfo& viewport,
                                                                     float pixels_per_point) {
    const float s = pixels_per_point > 0 ? pixels_per_point : 1.0f;
    const ui_toolkit::Vec2 wanted{static_cast<float>(monitor.width) / s, static_cast<float>(monitor.height) / s};
    kestrune_ui_kit::RestorePlan plan;
    plan.target = monitor;
    return kestrune_ui_kit::restore_commands(plan, wanted, std::nullopt, false, viewport, s);
}

void settings_item_restore_window_monitor(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                          std::string_view label, const ui_toolkit::PixelRect& monitor) {
    workspace_row(ui, colors, label, "", [&](ui_toolkit::Ui& area) {
        const ui_toolkit::Response restore = workspace_row_button(area, "복원");
        if (restore.clicked)
            for (ui_toolkit::ViewportCommand& command :
                 restore_to_monitor_commands(monitor, area.viewport(), area.pixels_per_point()))
                area.send(std::move(command));
        return restore;
    });
}

bool choose_grid_adjust(workspace_records::WorkspaceLayout& layout, GridAdjust mode) {
    if (layout.grid_adjust == mode) return false;
    layout.grid_adjust = mode;
    // A pair set before is kept, so earlier positions come back.
    if (mode == GridAdjust::PerRow && !layout.row_x) layout.row_x = std::array{layout.x, layout.x};
    if (mode == GridAdjust::PerColumn && !layout.column_y) layout.column_y = std::array{layout.y, layout.y};
    return true;
}

void reset_grid_dividers(workspace_records::WorkspaceLayout& layout) {
    layout.x = 0.5f;
    layout.y = 0.5f;
    layout.row_x = std::array{0.5f, 0.5f};
    layout.column_y = std::array{0.5f, 0.5f};
}

void settings_item_split_coupling(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::string_view label,
                                  std::string_view description, workspace_records::WorkspaceLayout& layout) {
    static constexpr std::array<std::pair<GridAdjust, std::string_view>, 3> kModes{{
        {GridAdjust::Linked, "연결 조절"},
        {GridAdjust::PerRow, "행별 조절"},
        {GridAdjust::PerColumn, "열별 조절"},
    }};
    workspace_row(ui, colors, label, description, [&](ui_toolkit::Ui& area) {
        const auto theme = kit_rows::widget_theme_of(colors);
        ui_toolkit::Response last;
        for (const auto& [mode, korean] : kModes) {
            last = kestrune_ui_kit::choice::radio(area, theme, layout.grid_adjust == mode,
                                                  vorlinth_i18n::translate_current(korean));
            if (last.changed) (void)choose_grid_adjust(layout, mode);
        }
        const ui_toolkit::Response reset = workspace_row_button(area, "크기 초기화");
        if (reset.clicked) reset_grid_dividers(layout);
        return reset;
    });
}

void arrange_open_terminals(DesktopApp& app) {
    const std::size_t areas = workspace_records::area_count(app.workspace.settings.current.arrangement);
    std::vector<Uuid> ids;
    for (const vorlinth_sessions::TerminalSession& session : app.session_registry.sessions) {
        if (ids.size() == areas) break;
        if (!session.out_of_workspace) ids.push_back(session.session_id);
    }
    for (std::uint8_t slot = 0; slot < workspace_records::kAreaSlots; ++slot)
        place_session_in_pane(app, slot, slot < ids.size() ? std::optional(ids[slot]) : std::nullopt);
}

void clear_area_selection(TerminalWorkspace& workspace) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    for (std::size_t slot = 0; slot < workspace_records::kAreaSlots; ++slot) {
        workspace.slots[slot].reset();
        layout.panes[slot] = {};
        layout.hosts[slot].reset();
    }
}

void settings_item_open_terminal_placement(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                           std::string_view label, std::string_view description, DesktopApp& app) {
    workspace_row(ui, colors, label, description, [&](ui_toolkit::Ui& area) {
        const ui_toolkit::Response arrange = workspace_row_button(area, "열린 터미널 배치");
        if (arrange.clicked) arrange_open_terminals(app);
        const ui_toolkit::Response clear = workspace_row_button(area, "선택 해제");
        if (clear.clicked) clear_area_selection(app.workspace);
        return clear;
    });
}

}  // namespace vorlinth_desktop
