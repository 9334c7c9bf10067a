// One frame of the workspace window: focus, full screen by F11 and Escape,
// the toolbar shown on demand at the top of a full-screen window, the
// configuration-name dialog, the body, and the preferences saved when the
// layout changed (once a divider is let go, never while it moves).
#include "vorlinth_desktop/workspace/workspace_window.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/start/main_window.hpp"
#include "vorlinth_desktop/workspace/desktop_restore.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/workspace_body.hpp"
#include "vorlinth_desktop/workspace/workspace_commands.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace command = ui_toolkit::command;
using workspace_records::Pane;

// The placement the window `ui` draws keeps: the main window's, or the
// extra window's whose state is current.
kestrune_ui_kit::WindowPlacement window_placement_now(DesktopApp& app) {
    if (app.workspace.id.is_nil()) return app.window_state().placement;
    return kestrune_ui_kit::WindowPlacement{};
}

std::optional<ui_toolkit::PixelRect> monitor_holding(std::span<const ui_toolkit::PixelRect> monitors,
                                                     const std::optional<std::array<std::int32_t, 2>>& point) {
    if (!point) return std::nullopt;
    for (const ui_toolkit::PixelRect& m : monitors)
        if (point_on_monitors({(*point)[0], (*point)[1]}, std::span(&m, 1))) return m;
    return std::nullopt;
}

void send_commands(ui_toolkit::Ui& ui, std::vector<ui_toolkit::ViewportCommand> commands) {
    for (ui_toolkit::ViewportCommand& c : commands)
        ui.send(std::move(c));
}

// A terminal in the focused area keeps Escape for itself.
bool focused_area_keeps_escape(const TerminalWorkspace& workspace) {
    const std::uint8_t focused = workspace.focused_area;
    if (focused >= workspace.slots.size() || !workspace.slots[focused]) return false;
    const Pane::Kind kind = workspace.settings.current.panes[focused].kind;
    return kind != Pane::Kind::Fleet && kind != Pane::Kind::Monitor && kind != Pane::Kind::Hacker;
}

// An open popup that overlaps the toolbar as it was last drawn: a menu
// opened from it.
bool toolbar_popup_open(const ui_toolkit::Ui& ui, const TerminalWorkspace& workspace) {
    for (const ui_toolkit::Id& popup : ui.open_popups()) {
        const auto rect = ui.last_area_rect(popup);
        if (!rect) continue;
        const ui_toolkit::Rect overlap = rect->intersect(workspace.toolbar_rect);
        if (overlap.min.x < overlap.max.x && overlap.min.y < overlap.max.y) return true;
    }
    return false;
}

std::string selected_space_name(const DesktopApp& app) {
    const auto& spaces = app.desktop.spaces;
    if (app.selected_space) {
        const auto found = std::ranges::find(spaces, *app.selected_space, &workspace_records::Space::id);
        if (found != spaces.end()) return found->name;
    }
    return vorlinth_i18n::translate_current("작업 공간");
}

void fullscreen_toolbar_area(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, const ui_toolkit::Id& key,
                             std::optional<Uuid>& chosen) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect frame = ui.area(
        {.id = ui_toolkit::Id::from("workspace-fullscreen-toolbar").with(key.value()),
         .order = ui_toolkit::Order::Foreground,
         .fixed_pos = drawing.min},
        [&](ui_toolkit::Ui& area) {
            const ui_toolkit::Rect outer = ui_toolkit::Rect::from_min_size(drawing.min, {drawing.width(), 40});
            area.painter().rect(outer, 0, palette.bg_panel);
            const ui_toolkit::Rect inner{{outer.min.x + 10, outer.min.y + 4}, {outer.max.x - 10, outer.max.y - 4}};
            area.child(inner, area.make_id("toolbar"), [&](ui_toolkit::Ui& bar) {
                if (const auto picked = workspace_toolbar(app, bar, inner)) chosen = picked;
            });
            const float y = outer.max.y - 0.5f;
            area.painter().line({outer.min.x, y}, {outer.max.x, y}, {1, palette.separator});
            area.mark_used(outer);
        });
    app.workspace.toolbar_rect = frame;
}

void fullscreen_handle(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, const ui_toolkit::Id& key) {
    const ui_toolkit::Id id = ui_toolkit::Id::from("workspace-fullscreen-handle").with(key.value());
    const ui_toolkit::Id rect_id = id.with("rect");
    auto& memory = ui.ctx().memory();
    const std::optional<ui_toolkit::Vec2> pointer = ui.input().pointer();
    const ui_toolkit::Rect* last = memory.get<ui_toolkit::Rect>(rect_id);
    const bool near_top = pointer && drawing.contains(*pointer) && pointer->y - drawing.min.y <= 40;
    const bool near_handle = pointer && last && last->expand(6).contains(*pointer);
    if (!near_top && !near_handle && ui.open_popups().empty()) return;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const TerminalWorkspace& workspace = app.workspace;
    const bool running = workspace_window_active(workspace);
    // Sized by what its contents took last frame, its top centre on the
    // drawing area's (placed by hand: a pivot would cost a sizing pass).
    const float width = last ? last->width() : 300;
    bool leave = false;
    const ui_toolkit::Rect shown = ui.area(
        {.id = id,
         .order = ui_toolkit::Order::Foreground,
         .fixed_pos = ui_toolkit::Vec2{drawing.center().x - width / 2, drawing.min.y}},
        [&](ui_toolkit::Ui& area) {
            const ui_toolkit::Rect room = area.max_rect();
            const ui_toolkit::Rect frame = ui_toolkit::Rect::from_min_size(room.min, {width, 36});
            auto painter = area.painter();
            // Squared at the top, where it meets the window's edge.
            painter.rect(frame, 12, palette.bg_panel, {1, palette.separator, ui_toolkit::StrokeKind::Inside});
            painter.rect({frame.min, {frame.max.x, frame.min.y + 12}}, 0, palette.bg_panel);
            painter.line({frame.min.x + 0.5f, frame.min.y}, {frame.min.x + 0.5f, frame.min.y + 12},
                         {1, palette.separator});
            painter.line({frame.max.x - 0.5f, frame.min.y}, {frame.max.x - 0.5f, frame.min.y + 12},
                         {1, palette.separator});
            const ui_toolkit::Rect body{{room.min.x + 12, room.min.y + 4}, {room.min.x + 12 + 600, room.min.y + 32}};
            float right = body.min.x;
            area.child(body, area.make_id("body"), [&](ui_toolkit::Ui& inner) {
                inner.set_horizontal(true);
                inner.set_spacing(8);
                const std::string name = selected_space_name(app);
                leave = fullscreen_toolbar(app, inner,
                                           {.name = name,
                                            .title_colour = palette.text,
                                            .status_colour = running ? palette.success : palette.text_faint,
                                            .running = running});
                right = inner.available().min.x;
            });
            const float wanted = std::max(right - room.min.x + 4, 120.0f);
            if (std::abs(wanted - width) > 0.5f) area.request_repaint();
            area.mark_used(ui_toolkit::Rect::from_min_size(room.min, {wanted, 36}));
        });
    memory.insert(rect_id, shown);
    if (leave) leave_workspace_fullscreen(app, ui);
}

void naming_dialog(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    std::string name = std::move(workspace.name_buffer);
    const dialogs::NameDialogAnswer answer =
        dialogs::configuration_name_modal(ui, workspace.rename_mode, name, workspace.naming_error);
    workspace.name_buffer = std::move(name);
    if (answer == dialogs::NameDialogAnswer::Open) return;
    if (answer == dialogs::NameDialogAnswer::Save) {
        workspace_records::Settings& settings = workspace.settings;
        const auto refused = workspace.rename_mode ? rename_active_configuration(settings, workspace.name_buffer)
                                                   : save_layout_as_new(settings, workspace.name_buffer);
        if (refused) {
            workspace.naming_error = refused;
            return;
        }
    }
    workspace.naming_dialog_open = false;
    workspace.naming_error.reset();
}

}  // namespace

void save_active_configuration(DesktopApp& app) {
    workspace_records::Settings& settings = app.workspace.settings;
    if (!settings.active) return;
    for (workspace_records::SavedLayout& saved : settings.saved) {
        if (saved.id != *settings.active) continue;
        saved.layout = settings.current;
        saved.desktop = settings.desktop;
        return;
    }
}

std::optional<std::string_view> save_layout_as_new(workspace_records::Settings& settings, std::string_view name) {
    std::vector<std::string> names;
    for (const auto& saved : settings.saved)
        names.push_back(saved.name);
    auto checked = dialogs::validate_configuration_name(name, names);
    if (!checked) return checked.error();
    settings.current.sanitize();
    const Uuid id = Uuid::new_v4();
    workspace_records::SavedLayout saved;
    saved.id = id;
    saved.name = std::move(*checked);
    saved.layout = settings.current;
    saved.desktop = settings.desktop;
    if (saved.desktop) saved.desktop->sanitize();
    settings.saved.push_back(std::move(saved));
    settings.active = id;
    return std::nullopt;
}

std::optional<std::string_view> rename_active_configuration(workspace_records::Settings& settings,
                                                            std::string_view name) {
    // The configuration's own name is no clash: a change of letter case alone is a rename.
    std::vector<std::string> others;
    for (const auto& saved : settings.saved)
        if (saved.id != settings.active) others.push_back(saved.name);
    auto checked = dialogs::validate_configuration_name(name, others);
    if (!checked) return checked.error();
    for (auto& saved : settings.saved)
        if (settings.active == saved.id) saved.name = std::move(*checked);
    return std::nullopt;
}

void enter_workspace_fullscreen(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    if (workspace.fullscreen) return;
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(v.monitors);
    const auto target = monitor_holding(monitors, workspace.settings.current.monitor);
    kestrune_ui_kit::WindowPlacement placement = window_placement_now(app);
    // The position the window has now, in the desktop's pixels: what the
    // tracked placement says may lag a move of this frame.
    if (v.outer_position) {
        const float k = ui.pixels_per_point();
        placement.position = kestrune_ui_kit::PixelPoint{static_cast<std::int32_t>(std::lround(v.outer_position->x * k)),
                                                          static_cast<std::int32_t>(std::lround(v.outer_position->y * k))};
        placement.scale = k;
    }
    workspace.remembered_placement =
        RememberedPlacement{.placement = placement, .size = {v.inner_size.x, v.inner_size.y}, .maximized = v.maximized};
    if (target) {
        kestrune_ui_kit::RestorePlan plan;
        plan.target = *target;
        send_commands(ui, kestrune_ui_kit::restore_commands(plan, v.inner_size, std::nullopt, false, v,
                                                            ui.pixels_per_point()));
    }
    workspace.fullscreen = true;
    workspace.tool_panel_before_fullscreen = workspace.tool_panel_open;
    workspace.tool_panel_open = false;
    ui.send(command::Fullscreen{true});
    // The frame that began outside full screen drew the shell: the next
    // one draws the workspace alone, without waiting for input.
    ui.request_repaint();
}

void leave_workspace_fullscreen(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    if (!workspace.fullscreen) return;
    workspace.fullscreen = false;
    workspace.toolbar_revealed = false;
    ui.send(command::Fullscreen{false});
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(v.monitors);
    kestrune_ui_kit::WindowPlacement placement;
    ui_toolkit::Vec2 size;
    bool maximized = false;
    if (const auto& remembered = workspace.remembered_placement) {
        placement = remembered->placement;
        size = {remembered->size[0], remembered->size[1]};
        maximized = remembered->maximized;
    } else {
        placement = kestrune_ui_kit::WindowPlacement::parse(workspace.settings.current.place);
        size = {workspace.settings.current.size[0], workspace.settings.current.size[1]};
    }
    const kestrune_ui_kit::RestorePlan plan =
        kestrune_ui_kit::placement_on_monitors(placement, size, maximized, monitors, ui.pixels_per_point());
    send_commands(ui, kestrune_ui_kit::restore_commands(plan, size, std::nullopt, maximized, v, ui.pixels_per_point()));
    // The size it had, also when no remembered point lies on a monitor now.
    if (!maximized && size.x > 0 && size.y > 0) ui.send(command::InnerSize{size});
    workspace.remembered_placement.reset();
    workspace.tool_panel_open = workspace.tool_panel_before_fullscreen;
    ui.request_repaint();
}

void apply_saved_configuration(DesktopApp& app, ui_toolkit::Ui& ui, const Uuid& id) {
    // Before the first space exists the workspace tab's first frame makes
    // one with a fresh state, which would replace the one applied to.
    if (app.workspace.id.is_nil()) ensure_workspace(app);
    const auto& saved = app.workspace.settings.saved;
    const auto found = std::ranges::find(saved, id, &workspace_records::SavedLayout::id);
    if (found == saved.end()) return;
    const workspace_records::SavedLayout chosen = *found;
    if (chosen.desktop) {
        restore_desktop(app, *chosen.desktop);
    } else {
        app.workspace.settings.current = chosen.layout;
        fill_areas(app);
    }
    TerminalWorkspace& workspace = app.workspace;
    workspace.zoomed_area.reset();
    workspace.settings.active = chosen.id;
    restore_workspace_windows(app);
    selected_space_windows(app);
    const workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    if (layout.place.empty()) {
        // It recorded no window (it was saved before the main window's
        // geometry was kept): the window stays where and as large as it
        // is, and only full screen follows the configuration.
        if (layout.fullscreen)
            enter_workspace_fullscreen(app, ui);
        else
            leave_workspace_fullscreen(app, ui);
        return;
    }
    const bool was_fullscreen = workspace.fullscreen;
    workspace.fullscreen = layout.fullscreen;
    // The tool panel closes for full screen and comes back after it, as F11 does.
    if (!was_fullscreen && workspace.fullscreen) {
        workspace.tool_panel_before_fullscreen = workspace.tool_panel_open;
        workspace.tool_panel_open = false;
    } else if (was_fullscreen && !workspace.fullscreen) {
        workspace.tool_panel_open = workspace.tool_panel_before_fullscreen;
        workspace.toolbar_revealed = false;
    }
    // Full screen ends where the configuration put the window.
    workspace.remembered_placement.reset();
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(v.monitors);
    const ui_toolkit::Vec2 size{layout.size[0], layout.size[1]};
    const kestrune_ui_kit::WindowPlacement recorded = kestrune_ui_kit::WindowPlacement::parse(layout.place);
    const float k = ui.pixels_per_point();
    const kestrune_ui_kit::RestorePlan plan =
        kestrune_ui_kit::placement_on_monitors(recorded, size, false, monitors, k);
    if (plan.target || plan.position) {
        send_commands(ui, kestrune_ui_kit::restore_commands(plan, size, std::nullopt, false, v, k));
        // Where it does not fit as the configuration recorded it, the main
        // window keeps the recorded place: the configuration stays as it
        // was saved, not changed by a squeeze.
        if (workspace.id.is_nil())
            app.window_state().put_back(recorded, layout.size, kestrune_ui_kit::restored_geometry(plan, size, v, k),
                                        kMinimumInnerSize, ui);
    } else {
        // Off every monitor: the size still applies, full screen does not.
        ui.send(command::InnerSize{size});
        workspace.fullscreen = false;
    }
    ui.send(command::Fullscreen{workspace.fullscreen});
}

void workspace_window(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, std::string_view title) {
    TerminalWorkspace* workspace = &app.workspace;
    const std::size_t visible = workspace_records::area_count(workspace->settings.current.arrangement);
    if (workspace->focused_area >= visible) workspace->focused_area = 0;
    // The extra windows' key bindings run here; the main window's run in
    // the app's keyboard step.
    if (!workspace->id.is_nil()) {
        run_workspace_shortcuts(app, ui);
        workspace = &app.workspace;
    }

    using ui_toolkit::Key;
    if (workspace->fullscreen && !workspace->naming_dialog_open && ui.open_popups().empty() &&
        !focused_area_keeps_escape(*workspace) && ui.consume_key(ui_toolkit::Modifiers::none(), Key::Escape))
        leave_workspace_fullscreen(app, ui);
    if (ui.consume_key(ui_toolkit::Modifiers::none(), Key::F11)) {
        if (workspace->fullscreen)
            leave_workspace_fullscreen(app, ui);
        else
            enter_workspace_fullscreen(app, ui);
    }

    const bool toolbar_popup = toolbar_popup_open(ui, *workspace);
    if (!workspace->fullscreen) {
        workspace->toolbar_revealed = false;
    } else if (workspace->toolbar_revealed) {
        const auto pointer = ui.input().pointer();
        // Right after the reveal no toolbar was drawn yet: its rectangle
        // holds no point, and judging the pointer by it would hide the
        // toolbar before it was ever seen.
        const ui_toolkit::Rect& last = workspace->toolbar_rect;
        const bool drawn = last.min.x <= last.max.x && last.min.y <= last.max.y;
        const bool over = !drawn || (pointer && last.expand(6).contains(*pointer));
        workspace->toolbar_revealed =
            over || toolbar_popup || !ui.open_popups().empty() || workspace->naming_dialog_open;
    }

    // The window state and the tab strip's are the live ones every frame.
    store_workspace_window_state(app);
    workspace->settings.desktop = desktop_snapshot(app);
    const workspace_records::WorkspaceLayout before = workspace->settings.current;

    const ui_toolkit::Id key = workspace_key(app);
    std::optional<Uuid> chosen;
    if (!workspace->fullscreen) {
        chosen = workspace_toolbar(app, ui, drawing);
    } else if (workspace->toolbar_revealed || toolbar_popup) {
        fullscreen_toolbar_area(app, ui, drawing, key, chosen);
    } else {
        fullscreen_handle(app, ui, drawing, key);
    }
    // Where the areas go: below the full-screen notice's band while it shows.
    ui_toolkit::Rect areas = drawing;
    if (!workspace->fullscreen) {
        workspace->fullscreen_since.reset();
    } else {
        if (!workspace->fullscreen_since) workspace->fullscreen_since = ui.time();
        areas = fullscreen_notice(ui, drawing, ui.time() - *workspace->fullscreen_since);
    }
    if (chosen) {
        apply_saved_configuration(app, ui, *chosen);
        // The configuration may have brought another space's state in.
        workspace = &app.workspace;
    }

    if (workspace->naming_dialog_open) naming_dialog(app, ui);

    WorkspaceBodyResult body;
    if (!workspace_window_active(*workspace)) {
        pause_notice(ui, areas);
        workspace->layout_dragging = false;
    } else {
        body = workspace_body(app, ui, areas);
        workspace = &app.workspace;
        // An area view placed a session: this frame neither draws on nor saves.
        if (body.layout_changed) return;
        workspace->layout_dragging = body.dragged && !body.drag_ended;
    }
    store_workspace_window_state(app);
    const std::string shown = title.empty() ? selected_space_name(app) : std::string(title);
    ui.describe(ui.make_id("workspace-page"), ui_toolkit::AccessRole::Label, shown, drawing);

    if (!workspace->id.is_nil()) return;
    const bool save = body.drag_ended || (!workspace->layout_dragging && !workspace->settings.current.eq(before));
    if (save) app.save_prefs();
}

}  // namespace vorlinth_desktop
