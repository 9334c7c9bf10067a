// The workspace toolbar's two areas: the title, space creation, status,
// layout picker and configuration menu at the left; the settings toggle,
// full screen, the run switch, the assigned monitor and broadcast at the
// right.
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/monitor_preview.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Lays out the full-screen toolbar as two child areas, or hands the frame to the tool panel
// outside full screen. The colours, the status and the monitors are gathered once per frame in a
// ToolbarInputs that both areas read. A configuration picked in the menu is not applied here: it
// travels through the chosen pointer to the return value, and workspace_window applies it once the
// toolbar is drawn. The other controls act on app.workspace at once. The right area's width is
// known only after drawing, so it is kept in the toolkit's memory for the next frame.
constexpr std::size_t kToolbarSpaceLimit = 32;

// The text is laid out first, since its measured size is the place it takes in the row; the
// accessible label covers that same rectangle.
void toolbar_text(ui_toolkit::Ui& ui, const std::string& text, float size, ui_toolkit::Color color, bool bold) {
    ui_toolkit::TextFormat format{.size = size, .color = color};
    if (bold && ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, format));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(text), ui_toolkit::AccessRole::Label, text, rect);
}

// The fallback serves two cases: no space is selected, or the selected id has no record among the
// spaces.
std::string toolbar_title(const DesktopApp& app, const ToolbarInputs& inputs) {
    if (app.selected_space) {
        const auto& spaces = app.desktop.spaces;
        const auto found = std::ranges::find(spaces, *app.selected_space, &workspace_records::Space::id);
        if (found != spaces.end()) return found->name;
    }
    return inputs.fallback_title;
}

// The button shows the active configuration's name, or the hover text when none is active. It is a
// toggle: a click while the menu is open closes it.
void toolbar_configuration_button(DesktopApp& app, const ToolbarInputs& inputs, ui_toolkit::Ui& ui) {
    const workspace_records::Settings& settings = app.workspace.settings;
    const std::string hover = vorlinth_i18n::translate_current("작업 공간 구성");
    const std::string label = active_configuration_name(settings).value_or(hover) + " ▾";
    const ui_toolkit::Id popup = ui.make_id("workspace-configuration-menu");
    const ui_toolkit::Response opener = vorlinth_app_widgets::icon_text_button(
        ui, vorlinth_app_widgets::ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None, label, true, 28);
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // The open menu hangs where the hover text would.
    if (!ui.is_popup_open(popup)) kestrune_ui_kit::hover_tooltip(ui, opener, theme, hover);
    if (opener.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    ui.popup(popup, {opener.rect.min.x, opener.rect.max.y + 2}, [&](ui_toolkit::Ui& inner) {
        // The menu's size is not known before its contents are drawn, so the background uses the
        // rectangle of an earlier frame; until there is one, none is painted.
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& menu) {
            std::optional<Uuid> picked;
            configuration_menu(app, menu, picked);
            // Written only on a pick, so a frame without one leaves the caller's value alone; a
            // null chosen drops the pick.
            if (picked && inputs.chosen) *inputs.chosen = picked;
        });
    });
    if (active_configuration_changed(settings))
        toolbar_text(ui, vorlinth_i18n::translate_current("변경됨"), 12, inputs.changed_color, false);
}

}  // namespace

std::optional<std::size_t> assigned_monitor_number(const workspace_records::WorkspaceLayout& layout,
                                                   std::span<const ui_toolkit::PixelRect> monitors) {
    if (!layout.monitor) return std::nullopt;
    // Each monitor is tested alone, as a test of the whole list would not tell which one matched.
    // Numbers start at 1: with monitors spanning 0 to 1920 and 1920 to 3840, a point at x 2000
    // gives 2. The first match wins where monitors overlap.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (point_on_monitors({(*layout.monitor)[0], (*layout.monitor)[1]}, monitors.subspan(i, 1))) return i + 1;
    return std::nullopt;
}

void workspace_toolbar_contents(DesktopApp& app, const ToolbarInputs& inputs, ui_toolkit::Ui& ui) {
    // This reference outlives a click on the plus button: switch_space swaps the new space's state
    // into the same object, so what is drawn after it already belongs to the new space.
    TerminalWorkspace& workspace = app.workspace;
    ui.set_horizontal(true);
    ui.set_spacing(8);
    toolbar_text(ui, toolbar_title(app, inputs), 13, inputs.title_color, true);
    if (!workspace.fullscreen) {
        const bool room = app.desktop.spaces.size() < kToolbarSpaceLimit;
        if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Plus,
                                                  vorlinth_i18n::translate_current("작업 공간 만들기"), room, 28, false)
                .clicked)
            add_workspace(app);
    }
    const ui_toolkit::Rect dot = ui.allocate({8, 8});
    // The status is compared in its untranslated form and translated only for display; a
    // translated one would miss the active colour in other languages.
    ui.painter().circle(dot.center(), 3, inputs.status == "활성" ? inputs.active_dot : inputs.other_dot);
    toolbar_text(ui, vorlinth_i18n::translate_current(inputs.status), 12, inputs.status_color, false);
    vertical_separator(ui);
    layout_picker(app, ui);
    // Extra windows have no configurations of their own.
    if (!app.workspace.id.is_nil()) return;
    vertical_separator(ui);
    toolbar_configuration_button(app, inputs, ui);
}

void workspace_toolbar_right_contents(DesktopApp& app, const ToolbarInputs& inputs, ui_toolkit::Ui& ui) {
    ui.set_horizontal(true);
    ui.set_spacing(6);
    if (!app.workspace.fullscreen) {
        if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Settings,
                                                  vorlinth_i18n::translate_current("작업 공간 설정"), true, 34, false)
                .clicked)
            app.workspace.tool_panel_open = !app.workspace.tool_panel_open;
    }
    // Read once, because a click changes the flag: style, icon, text and action of this frame all
    // follow the same value.
    const bool full = app.workspace.fullscreen;
    const std::string hover = vorlinth_i18n::translate_current("전체 화면") + " (F11)";
    const ui_toolkit::Response toggle = vorlinth_app_widgets::icon_text_button(
        ui, full ? vorlinth_app_widgets::ButtonStyle::Primary : vorlinth_app_widgets::ButtonStyle::Secondary,
        full ? vorlinth_app_widgets::AppIcon::Close : vorlinth_app_widgets::AppIcon::Play,
        vorlinth_i18n::translate_current(full ? "취소" : "실행"), true, 28);
    kestrune_ui_kit::hover_tooltip(ui, toggle, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
                                   hover);
    if (toggle.clicked) {
        if (full)
            leave_workspace_fullscreen(app, ui);
        else
            enter_workspace_fullscreen(app, ui);
    }
    // The switch is given the live layout's own field. For the main window, workspace_window
    // compares the layout with its copy from before the toolbar to decide whether to save the
    // preferences.
    kestrune_ui_kit::choice::toggle_switch(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
                                           app.workspace.settings.current.enabled, "ON");
    if (const auto number = assigned_monitor_number(app.workspace.settings.current, inputs.monitors))
        toolbar_text(ui, fmt::format("{} {}", vorlinth_i18n::translate_current("모니터"), *number), 12,
                     inputs.muted_color, false);
    broadcast_toggle(app, ui);
}

std::optional<Uuid> workspace_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing) {
    TerminalWorkspace& workspace = app.workspace;
    assign_monitor_from_window(workspace, ui);
    // A rectangle with max below min means that no toolbar was drawn. workspace_window tests for
    // it before judging the pointer, so a toolbar just revealed is not hidden at once.
    if (!workspace.fullscreen) {
        // Outside full screen the tool panel stands in the toolbar's place.
        workspace.toolbar_rect = {{0, 0}, {-1, -1}};
        return show_tool_panel(app, ui, drawing);
    }
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    std::optional<Uuid> chosen;
    ToolbarInputs inputs{.fallback_title = vorlinth_i18n::translate_current("작업 공간"),
                         .status = {},
                         .monitors = kestrune_ui_kit::list_monitors(ui.viewport().monitors),
                         .title_color = palette.text,
                         .status_color = palette.text_muted,
                         .active_dot = palette.success,
                         .other_dot = palette.text_faint,
                         .changed_color = palette.warning,
                         .muted_color = palette.text_muted,
                         .chosen = &chosen};
    // Set after the rest, as it needs the monitor list gathered above.
    inputs.status = workspace_status_label(app.workspace, inputs.monitors);
    auto& memory = ui.ctx().memory();
    const ui_toolkit::Id width_id = ui.make_id("workspace-toolbar-right").with("width");
    const float right_width = memory.get_or<float>(width_id, 300);
    // The areas are 12 points apart: with a drawing from 0 to 1000 and a right width of 300, the
    // left one ends at 688 and the right one begins at 700. In a drawing only 200 wide the left
    // one shrinks to nothing and the right one takes it all.
    const ui_toolkit::Rect left{drawing.min, {std::max(drawing.max.x - right_width - 12, drawing.min.x), drawing.max.y}};
    const ui_toolkit::Rect right{{std::max(drawing.max.x - right_width, drawing.min.x), drawing.min.y}, drawing.max};
    ui.child(left, ui.make_id("workspace-toolbar"), [&](ui_toolkit::Ui& inner) {
        workspace_toolbar_contents(app, inputs, inner);
    });
    float used = right_width;
    ui.child(right, ui.make_id("workspace-toolbar-right"), [&](ui_toolkit::Ui& inner) {
        workspace_toolbar_right_contents(app, inputs, inner);
        // The free space now begins where the last item ended, so its distance from the area's
        // left edge is the width used.
        used = inner.available().min.x - right.min.x;
    });
    // The right area ends at the window's edge: its width is what its items took.
    if (std::abs(used - right_width) > 0.5f) {
        // If 260 of 300 points were used, the next frame starts the right area 40 points further
        // right. The repaint brings that frame without waiting for input, and the half-point
        // tolerance keeps rounding from asking for more.
        memory.insert(width_id, std::max(used, 40.0f));
        ui.request_repaint();
    }
    return chosen;
}

}  // namespace vorlinth_desktop
