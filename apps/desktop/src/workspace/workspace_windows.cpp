#include "vorlinth_desktop/workspace/workspace_windows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "kestrune_ui_kit/windows/capture.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/panels.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
namespace command = ui_toolkit::command;

ui_toolkit::ViewportOptions workspace_window_options(const TerminalWorkspace& workspace, std::size_t number,
                                                     ui_toolkit::Color background) {
    ui_toolkit::ViewportOptions options{.title = workspace_window_title(number),
                                        .size = kWorkspaceWindowSize,
                                        .clear_color = background,
                                        .visible = workspace_window_active(workspace),
                                        .min_size = kWorkspaceWindowMinSize};
    if (kestrune_ui_kit::capture_mode_enabled()) options = kestrune_ui_kit::place_viewport_offscreen(options);
    return options;
}

// Where a window goes when nothing it remembers lies on today's monitors:
// the primary monitor's work area (else the first monitor's).
std::optional<ui_toolkit::PixelRect> fallback_monitor(std::span<const ui_toolkit::MonitorInfo> monitors) {
    const auto usable = [](const ui_toolkit::MonitorInfo& m) {
        return m.work_area.width > 0 && m.work_area.height > 0;
    };
    for (const ui_toolkit::MonitorInfo& m : monitors)
        if (m.primary && usable(m)) return m.work_area;
    for (const ui_toolkit::MonitorInfo& m : monitors)
        if (usable(m)) return m.work_area;
    return std::nullopt;
}

// The window is placed again from its remembered state on the monitors it
// sees now; a full-screen request survives only when the window was full
// screen and a monitor took it.
void place_workspace_window(WorkspaceWindow& w, ui_toolkit::Ui& window) {
    const ui_toolkit::ViewportInfo& v = window.viewport();
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(v.monitors);
    const ui_toolkit::Vec2 size = w.window.normal_size
                                      ? ui_toolkit::Vec2{(*w.window.normal_size)[0], (*w.window.normal_size)[1]}
                                      : kWorkspaceWindowSize;
    // Where a minimized window sits says nothing of where it belongs.
    kestrune_ui_kit::WindowPlacement placement = w.window.placement;
    if (placement.minimized) placement.position.reset();
    const float k = window.pixels_per_point();
    kestrune_ui_kit::RestorePlan plan = kestrune_ui_kit::placement_on_monitors(placement, size, false, monitors, k);
    if (!plan.target) plan.target = fallback_monitor(v.monitors);
    for (ui_toolkit::ViewportCommand& c :
         kestrune_ui_kit::restore_commands(plan, size, kWorkspaceWindowMinSize, false, v, k))
        window.send(std::move(c));
    // Where it no longer fits (a larger scale, a smaller screen), the place
    // and size it keeps stay the remembered ones.
    w.window.put_back(w.window.placement, std::array<float, 2>{size.x, size.y},
                      kestrune_ui_kit::restored_geometry(plan, size, v, k), kWorkspaceWindowMinSize, window);
    if (plan.target && w.window.fullscreen && w.workspace.fullscreen) {
        window.send(command::Fullscreen{true});
    } else {
        w.workspace.fullscreen = false;
    }
    w.restore_pending = false;
}

// The window's centre went off every monitor (its monitor was unplugged):
// it leaves full screen and is placed again next frame.
void check_workspace_window_monitor(WorkspaceWindow& w, ui_toolkit::Ui& window) {
    const auto& centre = w.window.placement.centre;
    const ui_toolkit::ViewportInfo& v = window.viewport();
    // With no monitor reported there is nowhere better to go.
    if (!centre || v.monitors.empty()) return;
    if (point_on_monitors(*centre, monitor_bounds(v.monitors, v.zoom))) return;
    w.workspace.fullscreen = false;
    w.restore_pending = true;
    window.send(command::Fullscreen{false});
}

void draw_workspace_window(DesktopApp& app, ui_toolkit::Ui& window, WorkspaceWindow& w, std::size_t number) {
    const std::string title =
        fmt::format("{} {}", vorlinth_i18n::translate(vorlinth_i18n::current_language(), "작업 공간"), number);
    // The window's record is out of the owner's list while it draws, so the
    // two states trade places cleanly: the drawing works on the window's
    // state as the current one.
    std::swap(app.workspace, w.workspace);
    const ui_toolkit::Color fill = kestrune_ui_kit::current_palette(window.ctx()).bg_app;
    ui_toolkit::PanelLayout(window.screen_rect())
        .central(window, window.make_id("workspace-window-central"), {}, fill,
                 [&](ui_toolkit::Ui& inner) { workspace_settings_window(app, inner, inner.max_rect(), title); });
    std::swap(app.workspace, w.workspace);
}

// An extra window's settings: its layout and nothing else (its bindings
// are its owner's, shared).
workspace_records::Settings window_settings(workspace_records::WorkspaceLayout layout) {
    return {.current = std::move(layout), .saved = {}, .active = {}, .bindings = {}, .desktop = {}};
}

// The sessions the workspace's areas and its windows' areas show.
std::unordered_set<Uuid> shown_sessions(const TerminalWorkspace& workspace) {
    std::unordered_set<Uuid> shown;
    const auto add = [&](const workspace_records::TabSlots& slots) {
        for (const auto& slot : slots)
            if (slot) shown.insert(*slot);
    };
    add(workspace.slots);
    for (const WorkspaceWindow& w : workspace.windows)
        add(w.workspace.slots);
    return shown;
}

// The one open session of a host area's host; none for another pane, or a
// host with no or several open sessions.
std::optional<Uuid> only_host_session(const DesktopApp& app, const workspace_records::Pane& pane) {
    if (pane.kind != workspace_records::Pane::Kind::Host) return std::nullopt;
    std::optional<Uuid> only;
    for (const auto& session : app.session_registry.sessions) {
        if (session.host_id != pane.id) continue;
        if (only) return std::nullopt;
        only = session.session_id;
    }
    return only;
}

// The debounced save: a change of the stored window list (re)starts the
// wait; once it is over the preferences are written, and until then the
// frame comes back in time.
void save_after_window_change(DesktopApp& app, ui_toolkit::Ui& ui, const std::vector<workspace_records::Window>& before) {
    TerminalWorkspace& workspace = app.workspace;
    const double now = ui.time();
    if (workspace.settings.current.windows != before) workspace.save_deadline = now + kWorkspaceWindowSaveDelaySeconds;
    if (!workspace.save_deadline) return;
    if (now >= *workspace.save_deadline) {
        workspace.save_deadline.reset();
        (void)app.save_prefs();
        return;
    }
    ui.request_repaint_after(*workspace.save_deadline - now);
}

// The main window's place and size as a configuration keeps them: the
// tracked placement (without its position while minimized) and the size it
// has out of full screen and maximized. In full screen the window's own
// geometry is the monitor's: the place and size from before it stay, the
// ones leaving full screen goes back to.
void store_main_window_geometry(const AppWindowState& window, TerminalWorkspace& workspace) {
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    if (workspace.fullscreen || window.fullscreen) {
        if (const auto& before = workspace.remembered_placement) {
            layout.place = before->placement.to_text();
            if (before->size[0] > 0 && before->size[1] > 0) layout.size = before->size;
        }
        return;
    }
    // Not seen yet: nothing the window could be put back to.
    if (!window.placement.observed) return;
    kestrune_ui_kit::WindowPlacement placement = window.placement;
    if (placement.minimized) placement.position.reset();
    layout.place = placement.to_text();
    if (window.normal_size) layout.size = *window.normal_size;
}

}  // namespace

ui_toolkit::Id workspace_window_viewport_id(const Uuid& window_id) {
    return ui_toolkit::Id::from("workspace-window").with(window_id.simple());
}

std::string workspace_window_title(std::size_t number) {
    return fmt::format("VORLINTH - {} {}", vorlinth_i18n::translate(vorlinth_i18n::current_language(), "작업 공간"),
                       number);
}

Uuid open_workspace_window(DesktopApp& app, std::optional<WorkspaceWindowRequest> request) {
    WorkspaceWindowRequest record = request ? std::move(*request) : WorkspaceWindowRequest{};
    if (!request) record.id = Uuid::new_v4();
    WorkspaceWindow w{.id = record.id,
                      .workspace = TerminalWorkspace(window_settings(std::move(record.layout))),
                      .window = {},
                      .restore_pending = true,
                      .last_outer_position = {}};
    TerminalWorkspace& state = w.workspace;
    state.id = record.id;
    w.window.placement = kestrune_ui_kit::WindowPlacement::parse(record.place);
    w.window.normal_size = record.size;
    w.window.fullscreen = record.fullscreen;
    if (!state.settings.current.monitor && w.window.placement.centre)
        state.settings.current.monitor = {w.window.placement.centre->x, w.window.placement.centre->y};
    state.fullscreen = record.fullscreen;
    state.pause_all = app.workspace.pause_all;
    state.shared = app.workspace.shared;
    // A host area shows its host's only open session, unless an area of
    // this workspace or of a window already does.
    std::unordered_set<Uuid> shown = shown_sessions(app.workspace);
    for (std::size_t slot = 0; slot < workspace_records::kAreaSlots; ++slot) {
        if (auto only = only_host_session(app, state.settings.current.panes[slot]); only && shown.insert(*only).second)
            state.slots[slot] = *only;
    }
    app.workspace.windows.push_back(std::move(w));
    app.workspace.windows_changed = true;
    bind_window_host_sessions(app);
    return record.id;
}

void bind_window_host_sessions(DesktopApp& app) {
    std::unordered_set<Uuid> shown;
    for (const auto& slot : app.workspace.slots)
        if (slot) shown.insert(*slot);
    for (WorkspaceWindow& w : app.workspace.windows) {
        for (std::size_t slot = 0; slot < workspace_records::kAreaSlots; ++slot) {
            if (auto only = only_host_session(app, w.workspace.settings.current.panes[slot]);
                only && shown.insert(*only).second)
                w.workspace.slots[slot] = *only;
        }
    }
}

void store_workspace_window_state(DesktopApp& app) {
    TerminalWorkspace& workspace = app.workspace;
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    workspace.settings.bindings = workspace.shared->bindings;
    layout.fullscreen = workspace.fullscreen;
    if (workspace.id.is_nil()) store_main_window_geometry(app.window_state(), workspace);
    // Until a window was opened or restored a loaded list stays as loaded;
    // from then on it is the open windows, so closed ones drop out.
    if (workspace.windows_changed) layout.windows = open_window_records(workspace.windows);
}

bool point_on_monitors(kestrune_ui_kit::PixelPoint p, std::span<const ui_toolkit::PixelRect> monitors) {
    return std::any_of(monitors.begin(), monitors.end(), [&](const ui_toolkit::PixelRect& r) {
        return r.x <= p.x && static_cast<std::int64_t>(p.x) < static_cast<std::int64_t>(r.x) + r.width && r.y <= p.y &&
               static_cast<std::int64_t>(p.y) < static_cast<std::int64_t>(r.y) + r.height;
    });
}

std::vector<ui_toolkit::PixelRect> monitor_bounds(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom) {
    // The toolkit keeps a monitor's top-left corner in the system's pixels
    // and its size in logical pixels; points are logical pixels / zoom.
    const auto px = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    std::vector<ui_toolkit::PixelRect> out;
    for (const ui_toolkit::MonitorInfo& m : monitors) {
        const double k = static_cast<double>(zoom);
        const double s = k * static_cast<double>(m.scale);
        out.push_back({px(m.geometry.min.x * k), px(m.geometry.min.y * k), px(m.geometry.width() * s),
                       px(m.geometry.height() * s)});
    }
    return out;
}

void workspace_window_frame(DesktopApp& app, ui_toolkit::Ui& window, WorkspaceWindow& w, std::size_t number,
                            std::unordered_set<Uuid>& closed) {
    window.send(command::Visible{workspace_window_active(w.workspace)});
    if (window.viewport().close_requested) {
        closed.insert(w.id);
        return;
    }
    const bool placing = w.restore_pending;
    if (placing) place_workspace_window(w, window);
    if (std::exchange(w.focus_requested, false)) window.send(command::Focus{});
    // The frame that places the window still sees its old geometry (a full
    // screen's, say, or the corner where the system put a window made anew):
    // the place and the size it is being given stay the ones it keeps, or a
    // window closed or taken down before its next frame would be kept there.
    const kestrune_ui_kit::WindowPlacement placed_at = w.window.placement;
    const std::optional<std::array<float, 2>> placed_size = w.window.normal_size;
    w.window.track(window);
    if (placing) {
        w.window.placement = placed_at;
        w.window.normal_size = placed_size;
    }
    const ui_toolkit::ViewportInfo& v = window.viewport();
    if (!w.workspace.fullscreen) {
        if (v.outer_position) w.last_outer_position = *v.outer_position;
        // The size the user gives the window is the one it keeps; a
        // squeezed window keeps its remembered one.
        if (!placing && v.inner_size.x > 0 && v.inner_size.y > 0 && !v.maximized && !v.minimized && !v.fullscreen) {
            if (!w.window.squeezed) w.window.normal_size = std::array<float, 2>{v.inner_size.x, v.inner_size.y};
            if (w.window.normal_size) w.workspace.settings.current.size = *w.window.normal_size;
        }
    }
    // The moves just sent act after this frame: the geometry it sees is
    // still the old one, and judging it would undo a full screen restored
    // a moment ago.
    if (!placing) check_workspace_window_monitor(w, window);
    draw_workspace_window(app, window, w, number);
}

void show_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui) {
    const std::vector<workspace_records::Window> before = app.workspace.settings.current.windows;
    if (!app.workspace.windows.empty()) ui.request_repaint_after(kWorkspaceWindowRepaintSeconds);
    const ui_toolkit::Color background = kestrune_ui_kit::current_palette(ui.ctx()).bg_app;
    // The list is out of the state while the windows draw: each window's
    // drawing makes its own state the current one.
    std::vector<WorkspaceWindow> windows = std::exchange(app.workspace.windows, {});
    std::unordered_set<Uuid> closed;
    for (std::size_t n = 0; n < windows.size(); ++n) {
        WorkspaceWindow& w = windows[n];
        if (app.workspace_focus_request == w.id) {
            app.workspace_focus_request.reset();
            w.focus_requested = true;
        }
        const bool open = ui.show_viewport(workspace_window_viewport_id(w.id),
                                           workspace_window_options(w.workspace, n + 1, background),
                                           [&](ui_toolkit::Ui& window) {
                                               workspace_window_frame(app, window, w, n + 1, closed);
                                           });
        if (!open) closed.insert(w.id);
    }
    for (const WorkspaceWindow& w : windows)
        if (closed.contains(w.id)) keep_closed_window_record(app, w);
    std::erase_if(windows, [&](const WorkspaceWindow& w) { return closed.contains(w.id); });
    // A request for a window that is not open is dropped; one for a window
    // drawn before it was made waits for that window's next frame.
    if (const auto& wanted = app.workspace_focus_request;
        wanted && !wanted->is_nil() && std::ranges::none_of(windows, [&](const WorkspaceWindow& w) {
            return w.id == *wanted;
        }))
        app.workspace_focus_request.reset();
    // What the drawing added to the list is dropped with it.
    app.workspace.windows = std::move(windows);
    store_workspace_window_state(app);
    save_after_window_change(app, ui, before);
}

void hide_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui) {
    const ui_toolkit::Color background = kestrune_ui_kit::current_palette(ui.ctx()).bg_app;
    for (std::size_t n = 0; n < app.workspace.windows.size(); ++n) {
        const WorkspaceWindow& w = app.workspace.windows[n];
        ui_toolkit::ViewportOptions options = workspace_window_options(w.workspace, n + 1, background);
        options.visible = false;
        ui.show_viewport(workspace_window_viewport_id(w.id), options,
                         [](ui_toolkit::Ui& window) { window.send(command::Visible{false}); });
    }
}

}  // namespace vorlinth_desktop
