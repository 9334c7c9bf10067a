// What the central area draws: the page of every route.
#include <algorithm>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/hosts/catalog_pieces.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_page.hpp"
#include "vorlinth_desktop/hosts/hosts_frame.hpp"
#include "vorlinth_desktop/library/session_logs_page.hpp"
#include "vorlinth_desktop/library/vault_library_page.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_page.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_page.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_desktop/serial/serial_panel.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/sessions/split_keyboard.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/sftp/sftp_screen.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

// Draws the current session alone, both halves of the split, or a note when the session lives in
// another window.
void router_session_page(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t current, ui_toolkit::Rect area) {
    const auto& list = app.session_registry.sessions;
    const std::size_t sessions = list.size();
    // A session shown in an extra workspace window, or detached into a
    // window of its own, is drawn there: its page holds a note, and the
    // split gives it up.
    const auto in_extra_window = [&](std::size_t index) {
        // Indexes the list unchecked. check_terminal_split calls it only for indexes within the
        // list, and the single view returns before it for a current index past the end.
        return extra_window_for_session(app, list[index].session_id).has_value();
    };
    const auto elsewhere = [&](std::size_t index) { return list[index].detached || in_extra_window(index); };
    // Must run before the split is tested, so that a session that has moved to another window
    // gives up its half in this same frame.
    check_terminal_split(app.terminal_split, sessions, elsewhere);
    if (!shows_terminal_split(app.terminal_split, current, sessions)) {
        // A tab can name an index past the end of the list; the page then stays empty. The checks
        // below index the list and rely on this return.
        if (current >= sessions) return;
        // The workspace window is asked first, so a session that is also marked detached gets the
        // workspace note.
        if (in_extra_window(current)) {
            workspace_session_notice(ui, app, current, area);
        } else if (list[current].detached) {
            detached_session_notice(ui, app, current, area);
        } else {
            terminal_view(ui, app, current, {});
        }
        return;
    }
    const vorlinth_app_widgets::SplitPanel panel = terminal_split_panel();
    const vorlinth_app_widgets::Splitter splitter = terminal_split_splitter();
    // The position is read before the handle is drawn, and both panes are cut from it.
    const float position = panel.stored_width(ui, app.terminal_split_fraction);
    const vorlinth_app_widgets::SplitRects rects = splitter.handle_rect(area, position);
    const ui_toolkit::Id pane = ui_toolkit::Id::from("terminal-split-pane");
    // The pane that held the keys last takes them when the tab is chosen
    // and when nothing else holds them (a dialog over it closed).
    const std::size_t keyboard = split_keyboard_pane(ui.ctx(), app, current);
    // shows_terminal_split has already made sure that both indexes are within the list and differ,
    // so the two panes can't get the same id.
    for (auto [index, rect] :
         {std::pair{app.terminal_split.left, rects.first}, std::pair{app.terminal_split.right, rects.second}}) {
        // The id follows the session's index and not its side, so a session that changes sides
        // keeps its pane's id.
        ui.child(rect, pane.with(static_cast<std::uint64_t>(index)), [&](ui_toolkit::Ui& inner) {
            terminal_view(inner, app, index, {.focus = index == keyboard, .split = true});
        });
    }
    // Runs after both panes are drawn, when any change of focus they made in this frame has
    // already happened.
    remember_split_keyboard(ui, app, current);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The handle comes after the panes and so paints over them. Their rects were worked out
    // earlier, so a change to the fraction made here moves them in the next frame.
    panel.show(ui, splitter, area, app.terminal_split_fraction, palette.separator, palette.accent,
               kestrune_ui_kit::widget_theme(palette));
    ui.mark_used(area);
}

// The serial page: the panel, then the serial terminal under it.
void router_serial_page(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // An area of 800 by 600 at the origin leaves a frame from (16, 14) to (784, 588).
    const ui_toolkit::Rect frame{{area.min.x + 16, area.min.y + 14}, {area.max.x - 16, area.max.y - 12}};
    const ui_toolkit::Rect panel = ui.child(frame, ui.make_id("serial-page"), [&](ui_toolkit::Ui& inner) {
        serial_page(inner, palette, serial_port_running(app), app);
    });
    // The terminal starts 10 below the rect that came back for the panel and fills the rest of the
    // frame. It therefore has to be placed after the panel is drawn, and moves when the panel's
    // height changes.
    const ui_toolkit::Rect terminal{{frame.min.x, panel.max.y + 10}, frame.max};
    // Before a port is open the panel's status says so; the terminal's
    // area stays empty.
    if (app.serial_console.screen) {
        ui.child(terminal, ui.make_id("serial-terminal-pane"),
                 [&](ui_toolkit::Ui& inner) { show_serial_terminal(inner, app); });
    }
}

}  // namespace

// The ids don't follow the enumerators' names (Fleet gives show_fleet_page), so each new page
// needs a case of its own here. A value outside the enumerators gives an empty id.
std::string_view content_page_id(ContentPage page) {
    switch (page) {
        case ContentPage::StoreError:
            return "store_error_page";
        case ContentPage::WorkspaceSettings:
            return "workspace_settings_window";
        case ContentPage::HostMonitor:
            return "show_host_monitor_page";
        case ContentPage::Sftp:
            return "sftp_screen";
        case ContentPage::Serial:
            return "serial";
        case ContentPage::Session:
            return "terminal_view";
        case ContentPage::NewTab:
            return "new_tab_page";
        case ContentPage::Hosts:
            return "hosts_page";
        case ContentPage::SessionLogs:
            return "session_logs_page";
        case ContentPage::Fleet:
            return "show_fleet_page";
        case ContentPage::Triggers:
            return "show_triggers_page";
        case ContentPage::Cloud:
            return "show_cloud_page";
        case ContentPage::VaultLibrary:
            return "vault_library_page";
    }
    return "";
}

void store_error_page(ui_toolkit::Ui& ui, std::string_view error) {
    storage_unwritable_notice(ui, error);
}

// Works out the page once, then draws it through the first test that matches; each branch returns,
// so only one page is drawn in a frame.
void route_content(ui_toolkit::Ui& ui, DesktopApp& app) {
    const ContentPage page = route_page(app.store_error.has_value(), app.current_tab, app.vault_section);
    const ui_toolkit::Rect area = ui.max_rect();
    // Has to stay first. Two tests below look at the tab itself and not at the page, so a session
    // or host monitor tab would otherwise be drawn over a store error.
    if (page == ContentPage::StoreError) {
        // The optional holds a value here, since route_page gives StoreError only when it was told
        // there is one.
        store_error_page(ui, *app.store_error);
        return;
    }
    // The tab is read directly because the page alone doesn't carry the session's index.
    if (const auto* session = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        router_session_page(ui, app, session->index, area);
        return;
    }
    if (page == ContentPage::Serial) {
        router_serial_page(ui, app, area);
        return;
    }
    if (page == ContentPage::NewTab) {
        new_tab_page(ui, app);
        return;
    }
    if (page == ContentPage::Hosts) {
        hosts_page_frame(ui, app);
        return;
    }
    if (page == ContentPage::Sftp) {
        sftp_screen(ui, app);
        return;
    }
    if (page == ContentPage::Fleet) {
        show_fleet_page(app, ui);
        return;
    }
    // As with sessions, the page needs something only the tab holds, here the host.
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&app.current_tab.value)) {
        show_host_monitor_page(app, ui, monitor->host);
        return;
    }
    if (page == ContentPage::Triggers) {
        show_triggers_page(ui, app);
        return;
    }
    if (page == ContentPage::Cloud) {
        show_cloud_page(app, ui);
        return;
    }
    if (page == ContentPage::WorkspaceSettings) {
        workspace_settings_window(app, ui, area);
        return;
    }
    if (page == ContentPage::SessionLogs) {
        session_logs_page(app, ui);
        return;
    }
    if (page == ContentPage::VaultLibrary) {
        // Only the four library sections route here; any other draws nothing.
        vault_library_page(app, ui);
    }
}

}  // namespace vorlinth_desktop
