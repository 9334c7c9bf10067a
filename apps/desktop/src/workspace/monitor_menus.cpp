// The monitor menus of the workspace windows: move the window drawn now onto
// a monitor, or bring the workspace window that sits there to the front.
#include "vorlinth_desktop/workspace/monitor_menus.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace menu = kestrune_ui_kit::menu;
constexpr float kMonitorMenuMinWidth = 220;

// The row has no height and counts for its width alone, so the menu is at least this wide however
// short its labels are.
void monitor_menu_min_width(ui_toolkit::Ui& ui) {
    menu::record_fit(ui.ctx(), ui.layer(), ui.allocate({kMonitorMenuMinWidth, 0}));
}

// The background must be painted before the rows, but its size is known only after them, so it
// uses the popup's rectangle from the last frame. In the first frame there is none and no
// background is drawn.
void monitor_menu_frame(ui_toolkit::Ui& inner, ui_toolkit::Id popup, const kestrune_ui_kit::WidgetTheme& theme,
                        const std::function<void(ui_toolkit::Ui&)>& body) {
    if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
    menu::popup_body(inner, popup, [&](ui_toolkit::Ui& rows) {
        rows.set_spacing(0);
        monitor_menu_min_width(rows);
        body(rows);
    });
}

// A submenu of the menu `ui` draws in.
void monitor_submenu(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label,
                     const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Response opener =
        menu::item(ui, theme, {.label = vorlinth_i18n::translate_current(label), .submenu = true});
    // Made from the opener's own id, so the submenus of one menu do not share a popup.
    const ui_toolkit::Id sub = opener.id.with("submenu");
    // Hovering opens the submenu only while the pointer moves; one that merely rests on the row as
    // the menu appears does not.
    if ((opener.clicked || (opener.hovered && opener.pointer_moved)) && !ui.is_popup_open(sub))
        menu::open_submenu_state(ui, ui.layer().id, sub);
    ui.popup(
        sub, {opener.rect.max.x, opener.rect.min.y},
        [&](ui_toolkit::Ui& inner) { monitor_menu_frame(inner, sub, theme, body); }, false);
}

// A button that opens its menu below it.
void monitor_menu_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view label,
                         std::string_view salt, const std::function<void(ui_toolkit::Ui&)>& body) {
    // The id comes from the salt and not from the label, so it stays the same when the language
    // changes.
    const ui_toolkit::Id popup = ui.make_id(salt);
    const ui_toolkit::Response opener = vorlinth_app_widgets::icon_text_button(
        ui, vorlinth_app_widgets::ButtonStyle::Secondary, vorlinth_app_widgets::AppIcon::None,
        vorlinth_i18n::translate_current(label) + " ▾", true, 28);
    if (opener.clicked) {
        // A second click on the button closes its menu again.
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    ui.popup(popup, {opener.rect.min.x, opener.rect.max.y + 2},
             [&](ui_toolkit::Ui& inner) { monitor_menu_frame(inner, popup, theme, body); });
}

// The menu `ui` draws in, and the menus it hangs from.
void close_monitor_menu(ui_toolkit::Ui& ui) { ui.close_all_popups(); }

}  // namespace

// Number 2 at 1920 by 1080 reads "모니터 2 · 1920 × 1080" in Korean. The number is the one people
// see, counted from 1.
std::string monitor_menu_label(std::size_t number, const ui_toolkit::PixelRect& monitor) {
    return fmt::format("{} {} · {} × {}", vorlinth_i18n::translate_current("모니터"), number, monitor.width,
                       monitor.height);
}

// Exactly one of the two results is set: the first other window found on the monitor is to be
// focused, or, with none there, the current window is to move to the monitor's centre.
MonitorMenuChoice monitor_menu_choice(std::span<const WorkspaceWindowEntry> windows, const Uuid& current,
                                      const ui_toolkit::PixelRect& monitor) {
    for (const WorkspaceWindowEntry& entry : windows) {
        // The current window is left out, so choosing the monitor it is on moves it there rather
        // than focusing itself. Windows whose monitor is unknown cannot match.
        if (entry.workspace == current || !entry.monitor) continue;
        if (monitor_holds(monitor, *entry.monitor)) return {.focus = entry.workspace, .move_to = std::nullopt};
    }
    return {.focus = std::nullopt, .move_to = monitor_centre(monitor)};
}

// Two ways to tell whether the window is on this monitor: by the centre of its outer rectangle,
// then by the monitor's name.
bool monitor_menu_checked(ui_toolkit::Ui& ui, const ui_toolkit::PixelRect& monitor) {
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    if (v.outer_rect) {
        // Points to the desktop's pixels as the toolkit keeps monitors: the
        // corner by the zoom, the extent by the monitor's scale as well.
        const double k = static_cast<double>(v.zoom);
        // With a zoom of 1.5 and a monitor scale of 2, k is 1.5 and s is 3. A window at x 100, 400
        // wide, has its centre at 100 * 1.5 + 400 * 3 / 2 = 750.
        const double s = k * static_cast<double>(v.monitor_scale);
        const std::array<std::int32_t, 2> centre{
            static_cast<std::int32_t>(std::lround(v.outer_rect->min.x * k + v.outer_rect->width() * s / 2)),
            static_cast<std::int32_t>(std::lround(v.outer_rect->min.y * k + v.outer_rect->height() * s / 2))};
        if (monitor_holds(monitor, centre)) return true;
    }
    // Reached when the window's rectangle is unknown, and also when its centre is not on this
    // monitor. The monitor's name is compared with that of the monitor found through the window's
    // title; if either is missing, the row stays unchecked.
    const std::array<std::int32_t, 2> own = monitor_centre(monitor);
    const auto at = kestrune_ui_kit::named_monitor_at({own[0], own[1]});
    const auto mine = kestrune_ui_kit::monitor_of(ui.ctx(), v.title);
    return at && mine && at->name == *mine;
}

void move_workspace_window_to_monitor(DesktopApp& app, ui_toolkit::Ui& ui, const ui_toolkit::PixelRect& monitor) {
    TerminalWorkspace& workspace = app.workspace;
    workspace_records::WorkspaceLayout& layout = workspace.settings.current;
    // The target is kept in the layout as the monitor's centre, so it is recorded with the
    // arrangement and not just applied to the window.
    layout.monitor = monitor_centre(monitor);
    // Full screen is left before the window is placed. The workspace's flag is cleared as well, so
    // that it agrees with the command just sent.
    ui.send(ui_toolkit::command::Fullscreen{false});
    workspace.fullscreen = false;
    kestrune_ui_kit::RestorePlan plan;
    plan.target = monitor;
    // The size comes from the layout's record, not from the window as it stands now.
    const ui_toolkit::Vec2 size{layout.size[0], layout.size[1]};
    for (ui_toolkit::ViewportCommand& c :
         kestrune_ui_kit::restore_commands(plan, size, std::nullopt, false, ui.viewport(), ui.pixels_per_point()))
        ui.send(std::move(c));
}

// Takes the monitors from the viewport; the overload below works on whatever list it is given.
void window_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui) {
    window_monitor_menu(app, ui, kestrune_ui_kit::list_monitors(ui.viewport().monitors));
}

void window_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Without a list of monitors there is nothing to move to: a single disabled row asks the user
    // to move the window through the operating system.
    if (monitors.empty()) {
        menu::item(ui, theme,
                   {.label = vorlinth_i18n::translate_current("운영체제에서 창을 이동하세요"),
                    .height = kMonitorMenuItemHeight,
                    .enabled = false});
        return;
    }
    for (std::size_t n = 0; n < monitors.size(); ++n) {
        const ui_toolkit::PixelRect& monitor = monitors[n];
        // Numbered by place in the list: index 0 is shown as monitor 1.
        const ui_toolkit::Response item = menu::item(ui, theme,
                                                     {.label = monitor_menu_label(n + 1, monitor),
                                                      .height = kMonitorMenuItemHeight,
                                                      .check_state = monitor_menu_checked(ui, monitor)});
        if (!item.clicked) continue;
        // Decided at the click from the window list shared between the workspaces, so it follows
        // where the windows are then.
        const MonitorMenuChoice choice = monitor_menu_choice(app.workspace.shared->window_list, app.workspace.id, monitor);
        if (choice.focus) {
            // Just records the request; the other window is not touched from here.
            app.workspace_focus_request = *choice.focus;
        } else {
            move_workspace_window_to_monitor(app, ui, monitor);
        }
        close_monitor_menu(ui);
    }
}

void windows_menu(ui_toolkit::Ui& ui, DesktopApp& app, bool& main_chosen) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string name = vorlinth_i18n::translate_current("작업 공간");
    // The main workspace stands first, under the default id and the bare name. The other open
    // windows follow with numbers: the first id in the list becomes "작업 공간 1".
    std::vector<std::pair<Uuid, std::string>> entries{{Uuid{}, name}};
    const std::vector<Uuid>& ids = app.workspace.shared->open_window_ids;
    for (std::size_t n = 0; n < ids.size(); ++n)
        entries.emplace_back(ids[n], fmt::format("{} {}", name, n + 1));
    // Runs over the copied ids and labels, not over the shared list.
    for (const auto& [id, label] : entries) {
        const bool current = id == app.workspace.id;
        if (!menu::item(ui, theme, {.label = label, .height = kMonitorMenuItemHeight, .check_state = current})
                 .clicked)
            continue;
        // Set to true and never back to false, so the caller has to start it at false.
        if (id == Uuid{}) main_chosen = true;
        // The frame sends the chosen window's viewport the focus command.
        app.workspace_focus_request = id;
        close_monitor_menu(ui);
    }
}

// Offers the same two menus in two forms: as submenus when drawn inside an open popup, otherwise
// as buttons with menus below them. The bodies are shared, so both forms act alike.
void move_to_monitor_menu(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto monitors_body = [&](ui_toolkit::Ui& rows) { window_monitor_menu(app, rows); };
    const auto workspaces_body = [&](ui_toolkit::Ui& rows) {
        // Needed for the call alone: the focus request already carries the choice, so the flag is
        // not read here.
        bool main_chosen = false;
        windows_menu(rows, app, main_chosen);
    };
    // Drawn in a menu's popup: its layer is the popup's.
    if (ui.is_popup_open(ui.layer().id)) {
        monitor_submenu(ui, theme, "모니터로 이동", monitors_body);
        monitor_submenu(ui, theme, "열린 작업 공간", workspaces_body);
        return;
    }
    // The two buttons need different salts, or they would open the same popup.
    monitor_menu_button(ui, theme, "모니터로 이동", "workspace-monitor-menu", monitors_body);
    monitor_menu_button(ui, theme, "열린 작업 공간", "workspace-open-menu", workspaces_body);
}

}  // namespace vorlinth_desktop
