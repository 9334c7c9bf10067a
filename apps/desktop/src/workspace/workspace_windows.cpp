#include "vorlinth_desktop/workspace/workspace_windows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kestrune_ui_kit/capture.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/panels.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
namespace command = ui_toolkit::command;

ui_toolkit::ViewportOptions workspace_window_options(const WorkspaceViewState& view, ui_toolkit::Color background) {
    ui_toolkit::ViewportOptions options{
        .title = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "작업 공간")),
        .size = kWorkspaceWindowSize,
        .clear_color = background,
        .visible = workspace_window_active(view)};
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
// screen.
void place_workspace_window(WorkspaceWindow& w, ui_toolkit::Ui& window) {
    const ui_toolkit::ViewportInfo& v = window.viewport();
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(v.monitors);
    const ui_toolkit::Vec2 size = w.window.normal_size
                                      ? ui_toolkit::Vec2{(*w.window.normal_size)[0], (*w.window.normal_size)[1]}
                                      : kWorkspaceWindowSize;
    kestrune_ui_kit::RestorePlan plan =
        kestrune_ui_kit::placement_on_monitors(w.window.placement, size, false, monitors);
    if (!plan.target) plan.target = fallback_monitor(v.monitors);
    for (ui_toolkit::ViewportCommand& c :
         kestrune_ui_kit::restore_commands(plan, size, kWorkspaceWindowMinSize, false, v, window.pixels_per_point()))
        window.send(std::move(c));
    if (w.window.fullscreen && w.view.fullscreen_requested) {
        window.send(command::Fullscreen{true});
    } else {
        w.view.fullscreen_requested = false;
    }
    w.restore_pending = false;
}

// The window's remembered position went off every monitor (one was
// unplugged): it leaves full screen and is placed again next frame.
void check_workspace_window_monitor(WorkspaceWindow& w, ui_toolkit::Ui& window) {
    const auto& position = w.window.placement.position;
    const ui_toolkit::ViewportInfo& v = window.viewport();
    // With no monitor reported there is nowhere better to go.
    if (!position || v.monitors.empty()) return;
    if (point_on_monitors(*position, monitor_bounds(v.monitors, v.zoom))) return;
    w.view.fullscreen_requested = false;
    w.restore_pending = true;
    window.send(command::Fullscreen{false});
}

void draw_workspace_window(DesktopApp& app, ui_toolkit::Ui& window, const Uuid& id, WorkspaceWindow& w) {
    // The view is moved out of the window's entry: the drawing may open or
    // close windows, which moves the entries.
    WorkspaceViewState own = std::move(w.view);
    std::swap(app.workspace, own);
    const ui_toolkit::Color fill = kestrune_ui_kit::current_palette(window.ctx()).bg_app;
    ui_toolkit::PanelLayout(window.screen_rect())
        .central(window, window.make_id("workspace-window-central"), {}, fill,
                 [&](ui_toolkit::Ui& inner) { workspace_page(inner, app, inner.max_rect()); });
    std::swap(app.workspace, own);
    if (WorkspaceWindow* again = app.workspace_windows.find(id)) again->view = std::move(own);
}

}  // namespace

bool workspace_window_active(const WorkspaceViewState& view) {
    return view.active == 1 && !(view.windows_paused && *view.windows_paused);
}

bool WorkspaceWindows::is_open(const Uuid& id) const {
    return std::any_of(open.begin(), open.end(), [&](const WorkspaceWindow& w) { return w.view.window_id == id; });
}

WorkspaceWindow* WorkspaceWindows::find(const Uuid& id) {
    auto it = std::find_if(open.begin(), open.end(), [&](const WorkspaceWindow& w) { return w.view.window_id == id; });
    return it == open.end() ? nullptr : &*it;
}

std::vector<Uuid> WorkspaceWindows::ids() const {
    std::vector<Uuid> out;
    for (const WorkspaceWindow& w : open)
        out.push_back(w.view.window_id);
    return out;
}

void WorkspaceWindows::close(const Uuid& id) {
    std::erase_if(open, [&](const WorkspaceWindow& w) { return w.view.window_id == id; });
}

ui_toolkit::Id workspace_window_viewport_id(const Uuid& window_id) {
    return ui_toolkit::Id::from("workspace-window").with(window_id.simple());
}

Uuid open_workspace_window(DesktopApp& app) {
    WorkspaceWindows& windows = app.workspace_windows;
    ++windows.opened;
    WorkspaceWindow w;
    w.view.window_id = Uuid::new_v4();
    // The main window's workspace is the first.
    w.view.label = fmt::format("{} #{}", vorlinth_i18n::translate(vorlinth_i18n::current_language(), "작업 공간"),
                               windows.opened + 1);
    w.view.windows_paused = app.workspace.windows_paused;
    windows.open.push_back(std::move(w));
    return windows.open.back().view.window_id;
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

void workspace_window_frame(DesktopApp& app, ui_toolkit::Ui& window, const Uuid& window_id) {
    WorkspaceWindow* w = app.workspace_windows.find(window_id);
    if (!w) return;
    window.send(command::Visible{workspace_window_active(w->view)});
    if (window.viewport().close_requested) {
        app.workspace_windows.close(window_id);
        return;
    }
    const bool placing = w->restore_pending;
    if (placing) place_workspace_window(*w, window);
    w->window.track(window);
    if (!w->view.fullscreen_requested) {
        if (const auto& at = window.viewport().outer_position) {
            w->last_outer_position = *at;
            w->view.last_outer_position = *at;
        }
    }
    // The moves just sent act after this frame: the geometry it sees is
    // still the old one, and judging it would undo a full screen restored
    // a moment ago.
    if (!placing) check_workspace_window_monitor(*w, window);
    draw_workspace_window(app, window, window_id, *w);
}

void show_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui) {
    const ui_toolkit::Color background = kestrune_ui_kit::current_palette(ui.ctx()).bg_app;
    for (const Uuid& id : app.workspace_windows.ids()) {
        const WorkspaceWindow* w = app.workspace_windows.find(id);
        if (!w) continue;
        const bool open =
            ui.show_viewport(workspace_window_viewport_id(id), workspace_window_options(w->view, background),
                             [&](ui_toolkit::Ui& window) { workspace_window_frame(app, window, id); });
        if (!open) app.workspace_windows.close(id);
    }
}

void hide_workspace_windows(DesktopApp& app, ui_toolkit::Ui& ui) {
    const ui_toolkit::Color background = kestrune_ui_kit::current_palette(ui.ctx()).bg_app;
    for (const Uuid& id : app.workspace_windows.ids()) {
        WorkspaceWindow* w = app.workspace_windows.find(id);
        if (!w) continue;
        ui_toolkit::ViewportOptions options = workspace_window_options(w->view, background);
        options.visible = false;
        ui.show_viewport(workspace_window_viewport_id(id), options,
                         [](ui_toolkit::Ui& window) { window.send(command::Visible{false}); });
    }
}

}  // namespace vorlinth_desktop
