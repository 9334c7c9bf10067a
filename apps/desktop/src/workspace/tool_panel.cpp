// The workspace tool panel: where it goes, its head, its twelve layout
// cells and its footer. The list between them is `tool_panel_list`.
#include "vorlinth_desktop/workspace/tool_panel.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/tag_chip.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Arrangement;
using workspace_records::Pane;

// Lays out and runs the tool panel at the right edge of a workspace, and picks the monitor a
// workspace belongs to. Each frame `show_tool_panel` works out the placement, records whether the
// drawing is narrow and draws the panel either beside the areas or as an overlay above them. Head,
// layout cells, list and footer then get fixed bands of the panel, and their controls write
// straight into the workspace's settings. A configuration picked in the footer menu travels back
// through the `chosen` reference to the caller. The remembered narrow mode decides which of two
// open flags the toggle changes.
constexpr float kHeadHeight = 36;
constexpr float kLayoutBlockBottom = 144;

// Saturating conversion that drops the fraction towards zero, so 899.7 gives 899. NaN becomes 0,
// because casting it, or a value out of range, to an integer is undefined.
std::int32_t to_pixel(float value) {
    if (std::isnan(value)) return 0;
    constexpr auto low = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr auto high = static_cast<float>(std::numeric_limits<std::int32_t>::max());
    if (value <= low) return std::numeric_limits<std::int32_t>::min();
    // The largest int32, 2147483647, has no exact float and `high` rounds up to 2147483648.
    // Testing with >= therefore catches that value before the cast, which could not represent it.
    if (value >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::string panel_space_name(const DesktopApp& app) {
    if (app.selected_space) {
        const auto& spaces = app.desktop.spaces;
        // The selected id may no longer be in the list, in which case the general name below is
        // used, just as when nothing is selected.
        const auto found = std::ranges::find(spaces, *app.selected_space, &workspace_records::Space::id);
        if (found != spaces.end()) return found->name;
    }
    return vorlinth_i18n::translate_current("작업 공간");
}

void panel_head(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect head,
                std::span<const ui_toolkit::PixelRect> monitors) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float cy = head.center().y;
    const ui_toolkit::Rect close{{head.max.x - 32, cy - 12}, {head.max.x - 8, cy + 12}};
    ui.child(close, ui.make_id("close"), [&](ui_toolkit::Ui& inner) {
        if (vorlinth_app_widgets::app_icon_button(inner, vorlinth_app_widgets::AppIcon::PanelRight,
                                                  vorlinth_i18n::translate_current("도구 패널"), true, 24, false)
                .clicked)
            toggle_tool_panel(app.workspace);
    });
    const std::string_view status = workspace_status_label(app.workspace, monitors);
    auto status_text =
        tool_panel_line(ui, vorlinth_i18n::translate_current(status), 12, palette.text_muted, head.width(), false);
    // The head is laid out from the right: 32 points for the button and its margin, 6 for a gap,
    // then the status text. In a head from 0 to 320 with a status 40 wide, the text starts at 242,
    // the dot is centred at 234 and the title gets 242 - 16 - 12 = 214 points.
    const float status_left = head.max.x - 38 - status_text->size.x;
    auto painter = ui.painter();
    painter.text({status_left, cy - status_text->size.y / 2}, status_text);
    // Compares the untranslated label that `workspace_status_label` returns; the translated text
    // would match in one language only. A change to that literal has to be made in both places.
    painter.circle({status_left - 8, cy}, 3, status == "활성" ? palette.success : palette.text_faint);
    // A long status in a slim head could leave nothing for the title, so its width is held at 1 or
    // more.
    const float title_width = std::max(status_left - 16 - (head.min.x + 12), 1.0f);
    const std::string name = panel_space_name(app);
    auto title = tool_panel_line(ui, name, 13, palette.text, title_width, true);
    painter.text({head.min.x + 12, cy - title->size.y / 2}, title);
    // Not a label: the workspace page reports itself under the same name.
    ui.describe(ui.make_id("title"), ui_toolkit::AccessRole::Other, name,
                {{head.min.x + 12, head.min.y}, {head.min.x + 12 + title_width, head.max.y}});
    ui.describe(ui.make_id("status"), ui_toolkit::AccessRole::Label, vorlinth_i18n::translate_current(status),
                {{status_left, head.min.y}, {head.max.x - 38, head.max.y}});
}

void layout_cells(TerminalWorkspace& workspace, ui_toolkit::Ui& ui, ui_toolkit::Vec2 areas) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    ui.set_spacing(0);
    vorlinth_app_widgets::tag_chip(ui, vorlinth_i18n::translate_current("배치"));
    ui.add_space(4);
    const ui_toolkit::Rect room = ui.available();
    // Six cells in a row have five gaps of 4 points, hence the 20. A room 296 wide gives cells of
    // 46.
    const float cell_width = (room.width() - 20) / 6;
    const auto order = vorlinth_workspace::tool_panel_arrangements();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Arrangement arrangement = order[i];
        // The index runs along the rows: cell 8 is column 2 of the second row, so with cells 46
        // wide it starts 100 points right and 34 down. Rows are 30 high with a gap of 4.
        const ui_toolkit::Rect cell = ui_toolkit::Rect::from_min_size(
            {room.min.x + static_cast<float>(i % 6) * (cell_width + 4), room.min.y + static_cast<float>(i / 6) * 34},
            {cell_width, 30});
        // Read again for each cell, because a click handled earlier in this loop may already have
        // changed the arrangement.
        const Arrangement current = workspace.settings.current.arrangement;
        const bool enabled = vorlinth_workspace::arrangement_cell_enabled(arrangement, current, areas.x, areas.y);
        // A disabled cell still senses hovering, so its tooltip can name the arrangement although
        // it cannot be clicked.
        const ui_toolkit::Response r =
            ui.interact(cell, ui.make_id("layout").with(static_cast<std::uint64_t>(i)),
                        enabled ? ui_toolkit::Sense::clickable() : ui_toolkit::Sense::hover_only());
        kestrune_ui_kit::hover_tooltip(ui, r, theme, vorlinth_workspace::arrangement_label(arrangement));
        auto painter = ui.painter();
        const bool is_current = arrangement == current;
        if (is_current)
            painter.rect(cell, 4, palette.accent_soft);
        else if (enabled && r.hovered)
            painter.rect(cell, 4, palette.bg_hover);
        arrangement_thumbnail(painter, cell, arrangement,
                              is_current ? palette.accent
                              : enabled  ? palette.text_muted
                                         : palette.border_strong);
        ui.describe_selectable(r.id, ui_toolkit::AccessRole::Button,
                               std::string(vorlinth_workspace::arrangement_label(arrangement)), is_current, cell);
        if (!enabled) ui.mark_access_disabled(r.id);
        // The click test repeats `enabled`, so an arrangement ruled out for the present areas
        // cannot be chosen here.
        if (enabled && r.clicked) choose_layout_cell(workspace, arrangement);
    }
    // Two rows of 30 with a gap of 4 take 64 points. The cells were placed by hand, so the block
    // reports its size itself.
    ui.mark_used({room.min, {room.max.x, room.min.y + 64}});
}

// A label at the left of a 28-point row and its control at the right end,
// placed by the width it took the frame before.
void labelled_row(ui_toolkit::Ui& ui, std::string_view label, const std::function<void(ui_toolkit::Ui&)>& control) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), 1.0f), 28});
    const std::string text = vorlinth_i18n::translate_current(label);
    // The label is kept 80 points short of the row to leave space for the control.
    auto galley = tool_panel_line(ui, text, 13, palette.text, row.width() - 80, false);
    ui.painter().text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    ui.describe(ui.make_id(label), ui_toolkit::AccessRole::Label, text, row);
    auto& memory = ui.ctx().memory();
    const ui_toolkit::Id width_id = ui.make_id(label).with("control-width");
    // The control's width is known only after it has been drawn, so the row starts from the stored
    // width, or 48 the first time.
    const float width = memory.get_or<float>(width_id, 48);
    // A control wider than the row starts at the row's left edge instead of outside it.
    const ui_toolkit::Rect room{{std::max(row.max.x - width, row.min.x), row.min.y}, row.max};
    float used = width;
    ui.child(room, ui.make_id(label).with("control"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(0);
        control(inner);
        // In a horizontal layout the left edge of the free space moves past what was drawn, so its
        // distance from the room's start is the width used.
        used = inner.available().min.x - room.min.x;
    });
    // Differences up to half a point are ignored, so rounding does not bring on repaint after
    // repaint. A control 40 wide in the first frame's 48 differs by 8: 40 is stored, a repaint is
    // requested, and the next frame places it flush right.
    if (std::abs(used - width) > 0.5f) {
        memory.insert(width_id, std::max(used, 8.0f));
        ui.request_repaint();
    }
}

// The labelled button with the menu `popup` hanging below it, or standing
// above it when the window's bottom leaves too little room (the footer lies
// at the panel's foot, so a menu below would run off the window).
void footer_menu(ui_toolkit::Ui& ui, std::string_view label, std::string_view popup_name,
                 const std::function<void(ui_toolkit::Ui&)>& content) {
    const ui_toolkit::Response opener = picker_button(ui, label);
    const ui_toolkit::Id popup = ui.make_id(popup_name);
    if (opener.clicked) {
        // The same button opens and closes the menu, so a second click on it puts the menu away.
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.anchored_popup(popup, opener.rect, 2, [&](ui_toolkit::Ui& menu) {
        // The surface has to be painted before the content that lies on it, while the content's
        // size is not yet known. It therefore uses the rectangle recorded for this popup, and
        // paints nothing when there is none yet.
        if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(menu, popup, content);
    });
}

// The save button and the configurations' menu.
void footer_configuration_row(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<Uuid>& chosen) {
    TerminalWorkspace& workspace = app.workspace;
    const workspace_records::Settings& settings = workspace.settings;
    // The name and the changed mark are taken before the buttons run, so a save made in this frame
    // shows in the label from the next one.
    const std::optional<std::string> active = active_configuration_name(settings);
    const bool changed = active_configuration_changed(settings);
    std::string label = active ? *active : vorlinth_i18n::translate_current("작업 공간 구성");
    if (active && changed) label += " · " + vorlinth_i18n::translate_current("변경됨");
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), 1.0f), 28});
    ui.child(row, ui.make_id("configuration"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(6);
        // Saving is possible without an active configuration, which then has to be named first, or
        // when the active one differs from its saved form. An unchanged active configuration
        // leaves the button disabled.
        if (vorlinth_app_widgets::icon_text_button(inner, vorlinth_app_widgets::ButtonStyle::Primary,
                                                   vorlinth_app_widgets::AppIcon::None,
                                                   vorlinth_i18n::translate_current("저장"), !active || changed, 28)
                .clicked) {
            if (!active) {
                open_configuration_naming(workspace, false, {});
            } else {
                save_active_configuration(app);
            }
        }
        footer_menu(inner, label, "workspace-view-menu", [&](ui_toolkit::Ui& body) {
            std::optional<Uuid> picked;
            configuration_menu(app, body, picked);
            // Written only on a pick, so frames without one leave the caller's value alone.
            if (picked) chosen = picked;
        });
    });
}

void footer_monitor_row(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors) {
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), 1.0f), 28});
    ui.child(row, ui.make_id("monitor"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        inner.set_spacing(6);
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(inner.ctx()));
        const ui_toolkit::Response run = vorlinth_app_widgets::icon_text_button(
            inner, vorlinth_app_widgets::ButtonStyle::Secondary, vorlinth_app_widgets::AppIcon::Play,
            vorlinth_i18n::translate_current("실행"), true, 28);
        kestrune_ui_kit::hover_tooltip(inner, run, theme, vorlinth_i18n::translate_current("전체 화면") + " (F11)");
        if (run.clicked) enter_workspace_fullscreen(app, inner);
        std::string label = vorlinth_i18n::translate_current("모니터");
        // The number is added only when the assigned monitor is among those given; otherwise the
        // button shows the bare word.
        if (const auto number = assigned_monitor_number(app.workspace.settings.current, monitors))
            label = fmt::format("{} {}", label, *number);
        footer_menu(inner, label, "workspace-monitor-menu", [&](ui_toolkit::Ui& body) {
            body.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({232, 0}));
            window_monitor_menu(app, body, monitors);
        });
    });
}

// Stacks 28-point rows with 6 points between them. The rows drawn here have to agree with
// `tool_panel_footer_height`, which reserves the space before this runs.
void panel_footer(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<Uuid>& chosen,
                  std::span<const ui_toolkit::PixelRect> monitors) {
    TerminalWorkspace& workspace = app.workspace;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.set_spacing(6);
    labelled_row(ui, "브로드캐스트", [&](ui_toolkit::Ui& inner) { broadcast_toggle(app, inner); });
    labelled_row(ui, "이 작업 공간 사용", [&](ui_toolkit::Ui& inner) {
        // The switch works on the stored `enabled` flag itself, so `workspace_status_label` and
        // `workspace_window_active` see the new value without a further step.
        kestrune_ui_kit::choice::toggle_switch(inner, theme, app.workspace.settings.current.enabled,
                                               vorlinth_i18n::translate_current("이 작업 공간 사용"));
    });
    // Only the main window's workspace, the one with a nil id, gets the configuration row.
    if (workspace.id.is_nil()) footer_configuration_row(app, ui, chosen);
    footer_monitor_row(app, ui, monitors);
    // The button must stay the left operand: the right one is skipped when the left is false, and
    // in the other order an open settings page would keep the button from being drawn. A page that
    // is already open keeps its number instead of jumping back to 0.
    if (vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                               vorlinth_app_widgets::AppIcon::Settings,
                                               vorlinth_i18n::translate_current("작업 공간 설정"), true, 28)
            .clicked &&
        !app.workspace.settings_page)
        app.workspace.settings_page = 0;
}

}  // namespace

// Pins the panel to the right edge and decides which open flag counts. A width exactly at the
// limit is still wide. The areas' width is worked out as if the panel took its space even when it
// is hidden or lies over them, so callers must look at `shown` and `narrow` before using it for
// layout.
ToolPanelPlacement tool_panel_placement(ui_toolkit::Rect drawing, bool wide_open, bool narrow_open) {
    ToolPanelPlacement placement;
    // A drawing with a negative width counts as empty, which gives a panel and areas of width 0.
    const float width = std::max(drawing.width(), 0.0f);
    placement.narrow = width < kToolPanelNarrowBelow;
    placement.shown = placement.narrow ? narrow_open : wide_open;
    // A drawing slimmer than the panel gives it all its width, so the panel does not reach past
    // the left edge and the areas' width does not fall below 0.
    const float u = std::min(width, kToolPanelWidth);
    placement.panel = {{drawing.max.x - u, drawing.min.y}, drawing.max};
    placement.areas_width = width - u;
    return placement;
}

// Relies on the `narrow_mode` that `show_tool_panel` stored when it last ran. Wide and narrow keep
// separate flags, so closing the overlay in a narrow window leaves the wide panel's state as it
// was.
bool tool_panel_shown(const TerminalWorkspace& workspace) {
    return workspace.narrow_mode ? workspace.narrow_tool_panel_open : workspace.tool_panel_open;
}

void toggle_tool_panel(TerminalWorkspace& workspace) {
    // A reference, so the flip lands in the workspace and not in a copy. The choice must match the
    // one in `tool_panel_shown`.
    bool& flag = workspace.narrow_mode ? workspace.narrow_tool_panel_open : workspace.tool_panel_open;
    flag = !flag;
}

void assign_workspace_monitor(workspace_records::WorkspaceLayout& layout, std::optional<ui_toolkit::Rect> outer,
                              float pixels_per_point, std::span<const ui_toolkit::PixelRect> monitors,
                              std::span<const std::array<std::int32_t, 2>> held) {
    // A monitor already assigned is not replaced, and without a known window rectangle there is
    // nothing to go by.
    if (layout.monitor || !outer) return;
    // The window's rectangle is in points and the monitors are in pixels. A window from x 100 to
    // 1100 has its centre at 600 points, which at 1.5 pixels per point is pixel 900.
    const std::array<std::int32_t, 2> centre{to_pixel((outer->min.x + outer->max.x) / 2 * pixels_per_point),
                                             to_pixel((outer->min.y + outer->max.y) / 2 * pixels_per_point)};
    for (const ui_toolkit::PixelRect& monitor : monitors) {
        if (!monitor_holds(monitor, centre)) continue;
        // The one-active-window-per-monitor step would switch this window
        // or the other one off at once.
        if (std::ranges::any_of(held, [&](const auto& point) { return monitor_holds(monitor, point); })) return;
        // The monitor's own centre is stored, not the window's, so a later match does not depend
        // on where in the monitor the window stood. When another window holds this monitor, the
        // search stops without trying the next one and the layout stays unassigned.
        layout.monitor = monitor_centre(monitor);
        return;
    }
}

std::vector<std::array<std::int32_t, 2>> monitors_held_by_others(const TerminalWorkspace& workspace) {
    std::vector<std::array<std::int32_t, 2>> held;
    // The main window's workspace neither yields nor holds a monitor: the
    // one-per-monitor step leaves it and the windows beside it alone.
    if (workspace.id.is_nil()) return held;
    // Counts only other extra windows that are active and have a monitor. The workspace's own
    // entry is left out, or it would block itself.
    for (const WorkspaceWindowEntry& entry : workspace.shared->window_list)
        if (!entry.workspace.is_nil() && entry.workspace != workspace.id && entry.active && entry.monitor)
            held.push_back(*entry.monitor);
    return held;
}

void assign_monitor_from_window(TerminalWorkspace& workspace, const ui_toolkit::Ui& ui) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    // Leaves early once a monitor is set, so the listing of monitors and held points is done only
    // while one is missing.
    if (layout.monitor) return;
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    assign_workspace_monitor(layout, v.outer_rect, ui.pixels_per_point(), kestrune_ui_kit::list_monitors(v.monitors),
                             monitors_held_by_others(workspace));
    // Still empty when the window's position is unknown, its centre lies on no listed monitor or
    // that monitor is taken. The shared list then stays as it is.
    if (!layout.monitor) return;
    // The windows drawn after this one in the same frame see the monitor
    // taken before the next pass lists it.
    auto& list = workspace.shared->window_list;
    const auto entry = std::ranges::find(list, workspace.id, &WorkspaceWindowEntry::workspace);
    if (entry != list.end()) {
        entry->monitor = layout.monitor;
        entry->active = layout.enabled;
    } else {
        // A workspace not listed yet gets its own entry, so windows drawn later in the frame count
        // its monitor as held if it is enabled.
        list.push_back({.monitor = layout.monitor, .workspace = workspace.id, .active = layout.enabled});
    }
}

// Returns an untranslated label that callers pass through translation. The tests run in order of
// weight and the first that applies wins: a paused workspace with unsaved changes reads as
// inactive, not as changed.
std::string_view workspace_status_label(const TerminalWorkspace& workspace,
                                        std::span<const ui_toolkit::PixelRect> monitors) {
    const workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    // A layout without an assigned monitor passes this test; only one whose stored point lies on
    // none of the given monitors is reported.
    if (layout.monitor &&
        std::ranges::none_of(monitors, [&](const ui_toolkit::PixelRect& m) { return monitor_holds(m, *layout.monitor); }))
        return "지정 모니터 없음";
    if (!layout.enabled || workspace.paused()) return "비활성";
    if (active_configuration_changed(workspace.settings)) return "변경됨";
    // Only the areas of the present arrangement are looked at. Panes kept beyond them are not on
    // show and must not spoil the status.
    const std::size_t count = workspace_records::area_count(layout.arrangement);
    // A pane meant for a host whose slot holds no session is the unconnected case; other kinds of
    // pane need no session here.
    for (std::size_t slot = 0; slot < count; ++slot)
        if (layout.panes[slot].kind == Pane::Kind::Host && !workspace.slots[slot]) return "연결되지 않은 영역";
    return "활성";
}

// The difference of 34 is the configuration row: 28 points plus the 6-point gap, drawn only for
// the nil id. Changing the rows in `panel_footer` means changing these numbers too.
float tool_panel_footer_height(const TerminalWorkspace& workspace) { return workspace.id.is_nil() ? 196 : 162; }

void choose_layout_cell(TerminalWorkspace& workspace, Arrangement arrangement) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    // The stops belong to the columns and rows of the old arrangement, so a real change drops
    // them. Choosing the current arrangement again keeps sizes the user has set.
    if (layout.arrangement != arrangement) {
        layout.arrangement = arrangement;
        layout.col_stops.clear();
        layout.row_stops.clear();
    }
    // Done even when the arrangement stays the same, so clicking the current cell also leaves a
    // zoomed area.
    workspace.zoomed_area.reset();
    // Keeps the focus inside the arrangement: with area 3 focused, a change to two areas moves it
    // to 0. The list fills the focused area, so a stale index would aim at one that is not shown.
    if (workspace.focused_area >= workspace_records::area_count(arrangement)) workspace.focused_area = 0;
}

// Divides the panel by fixed offsets from its top and by the footer's height from its bottom; the
// list gets what remains. The separators are drawn at the same offsets, so a band and its line
// must be moved together.
void tool_panel(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<Uuid>& chosen, ui_toolkit::Rect panel,
                ui_toolkit::Vec2 areas) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(ui.viewport().monitors);
    const float footer = tool_panel_footer_height(app.workspace);
    auto painter = ui.painter();
    painter.rect(panel, 0, palette.bg_surface);
    painter.line({panel.min.x + 0.5f, panel.min.y}, {panel.min.x + 0.5f, panel.max.y}, {1, palette.separator});
    for (const float y : {panel.min.y + kHeadHeight, panel.min.y + kLayoutBlockBottom, panel.max.y - footer})
        painter.line({panel.min.x, y - 0.5f}, {panel.max.x, y - 0.5f}, {1, palette.border});

    const ui_toolkit::Rect head{panel.min, {panel.max.x, panel.min.y + kHeadHeight}};
    ui.child(head, ui.make_id("tool-panel-head"), [&](ui_toolkit::Ui& inner) { panel_head(app, inner, head, monitors); });
    // The block between the lines at 36 and 144 is inset by 10 at each end, giving 46 to 134.
    ui.child({{panel.min.x + 12, panel.min.y + 46}, {panel.max.x - 12, panel.min.y + 134}},
             ui.make_id("tool-panel-layouts"),
             [&](ui_toolkit::Ui& inner) { layout_cells(app.workspace, inner, areas); });
    // The list starts 8 below the line at 144 and ends 8 above the footer. In a low window the end
    // could come out above the start, so it is held at 152 and the list is merely empty.
    const ui_toolkit::Rect list{{panel.min.x + 12, panel.min.y + 152},
                                {panel.max.x - 12, std::max(panel.max.y - footer - 8, panel.min.y + 152)}};
    ui.child(list, ui.make_id("tool-panel-list"), [&](ui_toolkit::Ui& inner) { tool_panel_list(app, inner); });
    ui.child({{panel.min.x + 12, panel.max.y - footer + 10}, {panel.max.x - 12, panel.max.y - 10}},
             ui.make_id("tool-panel-foot"), [&](ui_toolkit::Ui& inner) { panel_footer(app, inner, chosen, monitors); });
    ui.mark_used(panel);
}

// Returns the configuration picked in this frame, or nothing when the panel is hidden or no pick
// was made.
std::optional<Uuid> show_tool_panel(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing) {
    TerminalWorkspace& workspace = app.workspace;
    const ToolPanelPlacement placement =
        tool_panel_placement(drawing, workspace.tool_panel_open, workspace.narrow_tool_panel_open);
    // Stored before the early return, because `toggle_tool_panel` needs the right mode to open a
    // panel that is hidden now.
    workspace.narrow_mode = placement.narrow;
    if (!placement.shown) return std::nullopt;
    std::optional<Uuid> chosen;
    // The layout cells are enabled by this size, which leaves out the panel's width even where the
    // panel only covers the areas.
    const ui_toolkit::Vec2 areas{placement.areas_width, drawing.height()};
    if (placement.narrow) {
        // The overlay is an area of its own in the foreground order, so it lies above the
        // workspace's areas. The workspace id in its name keeps the overlays of several windows
        // apart.
        ui.area({.id = ui_toolkit::Id::from("workspace-tool-panel-overlay").with(workspace.id.simple()),
                 .order = ui_toolkit::Order::Foreground,
                 .fixed_pos = placement.panel.min},
                [&](ui_toolkit::Ui& area) { tool_panel(app, area, chosen, placement.panel, areas); });
    } else {
        ui.child(placement.panel, ui.make_id("workspace-tool-panel"),
                 [&](ui_toolkit::Ui& inner) { tool_panel(app, inner, chosen, placement.panel, areas); });
    }
    return chosen;
}

}  // namespace vorlinth_desktop
