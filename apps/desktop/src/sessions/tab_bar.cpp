// The "tabs" panel of the main window: the strip's items, the row's
// measure, the strip itself and the one request it hands back.
#include "vorlinth_desktop/sessions/tab_bar.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/serial/serial_panel.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/sessions/tab_bar_controls.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/sessions/tool_strip.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/host_monitor.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"
#include "vorlinth_serial/serial_port_list.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::TabKind;

// The palette entry of a monitor's status: collecting green, stopped grey,
// ended and the failures red, the rest amber.
ui_toolkit::Color kestrune_ui_kit::Palette::*tab_bar_monitor_colour(vorlinth_monitoring::MonitorStatus status) {
    using vorlinth_monitoring::MonitorStatus;
    if (status == MonitorStatus::Collecting) return &kestrune_ui_kit::Palette::success;
    if (status == MonitorStatus::Stopped) return &kestrune_ui_kit::Palette::text_faint;
    if (status == MonitorStatus::Disconnected || vorlinth_monitoring::is_failure(status))
        return &kestrune_ui_kit::Palette::danger;
    return &kestrune_ui_kit::Palette::warning;
}

TabItem tab_bar_item(const DesktopApp& app, const DesktopTab& tab, const kestrune_ui_kit::Palette& palette,
                     vorlinth_sessions::TerminalSession::Clock::time_point now) {
    const auto language = vorlinth_i18n::current_language();
    auto text = [&](std::string_view korean) { return std::string(vorlinth_i18n::translate(language, korean)); };
    TabItem item;
    item.tab = tab;
    auto& face = item.face;
    face.closable = true;
    if (tab.is<DesktopTab::Vaults>()) {
        face.kind = TabKind::Vaults;
        face.title = text("볼트");
        face.icon = vorlinth_app_widgets::AppIcon::Vault;
        face.closable = false;
    } else if (tab.is<DesktopTab::Workspace>()) {
        face.kind = TabKind::Workspace;
        face.title = text("작업 공간");
        face.icon = vorlinth_app_widgets::AppIcon::GridView;
        face.closable = false;
    } else if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab.value)) {
        face.kind = TabKind::HostMonitor;
        face.icon = vorlinth_app_widgets::AppIcon::Server;
        const auto& hosts = app.vault_view.hosts;
        const auto host = std::ranges::find(hosts, monitor->host, &vorlinth_domain::Host::id);
        face.title = host == hosts.end() ? text("호스트를 찾을 수 없습니다") : text("모니터링") + " \u00b7 " + host->name;
        face.has_dot = true;
        face.dot_color = palette.text_faint;
        const auto& monitors = app.monitoring.monitors;
        if (const auto found = monitors.find(monitor->host); found != monitors.end() && found->second) {
            const auto status = vorlinth_monitoring::read_monitor_status(*found->second);
            face.badge = std::string(vorlinth_monitoring::monitor_status_label(language, status));
            face.dot_color = palette.*tab_bar_monitor_colour(status);
        }
    } else if (tab.is<DesktopTab::Sftp>()) {
        face.kind = TabKind::Sftp;
        face.icon = vorlinth_app_widgets::AppIcon::Convert;
        face.title = "SFTP";
        face.has_dot = true;
        face.dot_color = palette.text_faint;
        if (const auto& host = app.sftp.connected_host(); host && app.sftp.has_session()) {
            const auto& hosts = app.vault_view.hosts;
            if (const auto found = std::ranges::find(hosts, *host, &vorlinth_domain::Host::id); found != hosts.end()) {
                face.title = found->name;
                face.badge = "SFTP";
                face.dot_color = palette.success;
            }
        }
    } else if (tab.is<DesktopTab::Serial>()) {
        face.kind = TabKind::Serial;
        face.icon = vorlinth_app_widgets::AppIcon::Terminal;
        face.title = text("시리얼");
        face.has_dot = true;
        const bool open = serial_port_running(app);
        face.dot_color = open ? palette.success : palette.text_faint;
        const auto& serial = app.serial;
        if (open) {
            std::string port = serial.port;
            const auto first = port.find_first_not_of(" \t");
            port = first == std::string::npos ? std::string{} : port.substr(first, port.find_last_not_of(" \t") - first + 1);
            if (!port.empty()) {
                face.title = port;
                face.badge = text("시리얼");
            }
        }
    } else if (tab.is<DesktopTab::NewTab>()) {
        face.kind = TabKind::NewTab;
        face.icon = vorlinth_app_widgets::AppIcon::Plus;
        face.title = text("새 탭");
    } else if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        face.kind = TabKind::Session;
        face.icon = vorlinth_app_widgets::AppIcon::Terminal;
        const auto& record = app.session_registry.sessions[session->index];
        face.title = session_title(app, session->index);
        face.badge = tab_state_label(record.status, !record.is_local);
        face.has_dot = true;
        face.dot_color = session_state_color(record.status, palette);
        face.pulsing = session_receiving_output(record, now);
        face.os_logo = record.is_local ? local_os_logo() : session_os_logo(app, session->index);
        face.access_label = session_tab_access_label(face.title, record.subtitle, face.pulsing);
        if (const auto place = locate_tab(app, record.session_id)) {
            item.workspace_label = text("작업 공간") + ": " + place->name + " \u00b7 " + text("영역") + " " +
                                   std::to_string(place->area + 1);
            face.has_marker = true;
            face.marker_color = tab_group_colour(palette, place->color);
        }
    }
    return item;
}

bool tab_bar_page_changed(const std::optional<DesktopTab>& last, const DesktopTab& current) {
    return !last || !same_tab(*last, current);
}

void tab_bar_close_current_if(DesktopApp& app, bool current) {
    if (current) app.current_tab = DesktopTab{};
}

}  // namespace

std::vector<TabItem> tab_bar_items(const DesktopApp& app, const kestrune_ui_kit::Palette& palette,
                                   vorlinth_sessions::TerminalSession::Clock::time_point now) {
    std::vector<TabItem> items;
    for (const auto& tab : visible_tabs(app)) {
        const auto* session = std::get_if<DesktopTab::Session>(&tab.value);
        if (session && session->index >= app.session_registry.sessions.size()) continue;
        items.push_back(tab_bar_item(app, tab, palette, now));
    }
    if (!app.desktop.spaces.empty()) insert_space_tabs(items, app.desktop.spaces, palette);
    return items;
}

void tidy_tab_groups(DesktopApp& app) {
    auto& bar = app.tab_bar;
    const auto& sessions = app.session_registry.sessions;
    if (bar.pending_group_tab) {
        if (sessions.size() > bar.pending_group_tab->sessions) {
            set_tab_group(app, sessions.back().session_id, bar.pending_group_tab->group);
            bar.pending_group_tab.reset();
        } else if (!app.current_tab.is<DesktopTab::NewTab>()) {
            bar.pending_group_tab.reset();
        }
    }
    std::vector<Uuid> ids;
    for (const auto& group : app.desktop.groups)
        ids.push_back(group.id);
    const std::vector<DesktopTab> shown = visible_tabs(app);
    for (const auto& id : ids) {
        std::vector<DesktopTab> members = shown;
        retain_tabs_in_group(members, id, app.desktop, sessions);
        const bool seen = std::ranges::find(bar.grouped_once, id) != bar.grouped_once.end();
        if (!members.empty()) {
            if (!seen) bar.grouped_once.push_back(id);
        } else if (seen) {
            // A group made for a tab still to come has never been seen: it stays.
            std::erase(bar.grouped_once, id);
            remove_tab_group(app, id);
        }
    }
}

TabBarMeasure measure_tab_bar(const DesktopApp& app, ui_toolkit::Ui& ui, const std::vector<TabItem>& items,
                              float available) {
    const auto language = vorlinth_i18n::current_language();
    TabBarMeasure out;
    float tabs = 2 + 26;
    for (const auto& item : items)
        tabs += vorlinth_app_widgets::session_tab_width(ui, item.face) + 1;
    const std::size_t base = tab_bar_base_buttons(app.current_tab);

    std::optional<std::size_t> count;
    const auto& sessions = app.session_registry.sessions;
    if (app.current_tab.is<DesktopTab::Workspace>()) {
        std::size_t n = 0;
        for (const auto& s : sessions) {
            const bool placed = std::ranges::find(app.workspace.slots, std::optional(s.session_id)) != app.workspace.slots.end();
            if (s.status == vorlinth_sessions::SessionState::Connected && placed &&
                app.workspace.broadcast_targets.contains(s.session_id))
                ++n;
        }
        if (n >= 2 && app.workspace.broadcast) count = n;
    } else if (app.session_registry.selection_mode) {
        count = app.session_registry.selected_sessions.size();
    }
    std::optional<float> pill;
    if (count) {
        out.broadcast_label = available >= 640
                                  ? vorlinth_i18n::translate_fmt(language, "브로드캐스트 활성 ({0}대)", std::to_string(*count))
                                  : std::to_string(*count);
        pill = broadcast_label_width(ui, *out.broadcast_label);
    }
    out.overflow = tabs > available - tool_strip_width(base, pill) + 0.5f;
    out.right_width = tool_strip_width(base + (out.overflow ? 1 : 0), pill);
    out.strip_width = available - out.right_width;
    return out;
}

void desktop_tab_bar(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    TabActionSlot action;
    std::optional<Uuid> hovered_space;
    tidy_tab_groups(app);
    const std::vector<TabItem> items = tab_bar_items(app, palette, vorlinth_sessions::TerminalSession::Clock::now());
    const TabBarMeasure measure = measure_tab_bar(app, ui, items, ui.max_rect().width());

    bool scroll = false;
    if (tab_bar_page_changed(app.tab_bar.last_page, app.current_tab)) {
        scroll = true;
        if (const auto group = tab_group_of(app, app.current_tab)) {
            for (auto& g : app.desktop.groups)
                if (g.id == *group) g.collapsed = false;
        }
    }
    app.tab_bar.last_page = app.current_tab;

    session_tabs_area(app, ui, measure.strip_width,
                      {.items = items, .scroll_to_selected = scroll, .palette = &palette},
                      {.right_width = measure.right_width,
                       .overflow = measure.overflow,
                       .broadcast_label = measure.broadcast_label},
                      action, hovered_space);

    if (hovered_space && app.tab_bar.drag.active()) {
        if (app.selected_space != *hovered_space || !app.current_tab.is<DesktopTab::Workspace>())
            switch_space(app, *hovered_space);
        app.tab_bar.drag.switched_space = *hovered_space;
    }
    if (action) carry_out_tab_action(app, ui, *action);
}

void open_new_tab_page(DesktopApp& app) {
    app.new_tab_open = true;
    app.new_tab_query.clear();
    app.current_tab = {DesktopTab::NewTab{}};
}

void close_tab_group(DesktopApp& app, const Uuid& group) {
    std::vector<DesktopTab> members = visible_tabs(app);
    retain_tabs_in_group(members, group, app.desktop, app.session_registry.sessions);
    std::vector<Uuid> sessions;
    for (const auto& tab : members) {
        if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&tab.value)) {
            app.close_host_monitor_tab(m->host);
        } else if (tab.is<DesktopTab::Sftp>()) {
            app.close_sftp_tab();
        } else if (tab.is<DesktopTab::Serial>()) {
            close_serial_view(app);
            tab_bar_close_current_if(app, app.current_tab.is<DesktopTab::Serial>());
        } else if (tab.is<DesktopTab::NewTab>()) {
            app.new_tab_open = false;
            tab_bar_close_current_if(app, app.current_tab.is<DesktopTab::NewTab>());
        } else if (const auto* s = std::get_if<DesktopTab::Session>(&tab.value)) {
            if (s->index < app.session_registry.sessions.size())
                sessions.push_back(app.session_registry.sessions[s->index].session_id);
        }
    }
    if (sessions.empty() || app.pending_session_action) return;
    const auto& all = app.session_registry.sessions;
    const bool ask = app.session_registry.terminal.confirm_disconnect &&
                     std::ranges::any_of(all, [&](const auto& s) {
                         return session_live(s) && std::ranges::find(sessions, s.session_id) != sessions.end();
                     });
    if (ask) {
        app.pending_session_action = PendingSessionAction{PendingSessionAction::Close{sessions}};
        return;
    }
    for (const auto& id : sessions) {
        if (const auto index = vorlinth_sessions::session_index(app.session_registry.sessions, id))
            close_session_by_user(app, *index);
    }
}

void close_other_sessions(DesktopApp& app, std::size_t index) {
    auto& sessions = app.session_registry.sessions;
    if (app.pending_session_action || index >= sessions.size()) return;
    std::vector<Uuid> others;
    bool live = false;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i == index) continue;
        others.push_back(sessions[i].session_id);
        live = live || session_live(sessions[i]);
    }
    if (app.session_registry.terminal.confirm_disconnect && live) {
        app.pending_session_action = PendingSessionAction{PendingSessionAction::Close{std::move(others)}};
        return;
    }
    for (std::size_t i = sessions.size(); i-- > 0;)
        if (i != index) close_session_by_user(app, i);
    if (auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value)) tab->index = 0;
}

std::optional<std::size_t> open_local_terminal_tab(DesktopApp& app, ui_toolkit::Ui& ui) {
    const std::size_t before = app.session_registry.sessions.size();
    open_local_session(app, ui, false);
    if (app.session_registry.sessions.size() <= before) return std::nullopt;
    return app.session_registry.sessions.size() - 1;
}

namespace {

// The open extra window of the current workspace, reopened from its record
// when the user closed it; none when there is no record either.
WorkspaceWindow* revealed_window(DesktopApp& app, const Uuid& space_id, const Uuid& window) {
    if (WorkspaceWindow* open = app.workspace.find_window(window)) return open;
    const auto& spaces = app.desktop.spaces;
    const auto space = std::ranges::find(spaces, space_id, &workspace_records::Space::id);
    if (space == spaces.end()) return nullptr;
    const workspace_records::Window* record = window_record(*space, app.workspace, window);
    if (!record) return nullptr;
    open_workspace_window(app, workspace_records::Window(*record));
    selected_space_windows(app);
    return app.workspace.find_window(window);
}

}  // namespace

void reveal_tab(DesktopApp& app, const Uuid& session) {
    const auto place = locate_tab(app, session);
    if (!place) return;
    switch_space(app, place->space);
    selected_space_windows(app);
    TerminalWorkspace* shown = &app.workspace;
    if (place->window) {
        WorkspaceWindow* window = revealed_window(app, place->space, *place->window);
        if (!window) return;
        window->focus_requested = true;
        app.workspace_focus_request = *place->window;
        shown = &window->workspace;
    } else {
        app.workspace_focus_request = Uuid{};
    }
    focus_workspace_area(*shown, place->area);
    app.active_session = session;
    app.current_tab = {DesktopTab::Workspace{}};
}

void end_tab_drag(DesktopApp& app) {
    auto& drag = app.tab_bar.drag;
    if (drag.switched_space) {
        if (drag.remembered_space && *drag.remembered_space != app.selected_space)
            switch_space(app, *drag.remembered_space);
    }
    if (drag.remembered_tab) app.current_tab = *drag.remembered_tab;
    forget_tab_drag(app);
}

void forget_tab_drag(DesktopApp& app) {
    const bool cancelled = app.tab_bar.drag.cancelled;
    app.tab_bar.drag = {};
    app.tab_bar.drag.cancelled = cancelled;
}

void carry_out_tab_action(DesktopApp& app, ui_toolkit::Ui& ui, const TabStripAction& action) {
    auto& sessions = app.session_registry.sessions;
    std::visit(
        [&]<class A>(const A& a) {
            if constexpr (std::is_same_v<A, tab_action::AddWorkspace>) {
                add_workspace(app);
            } else if constexpr (std::is_same_v<A, tab_action::MoveSpace>) {
                auto& spaces = app.desktop.spaces;
                if (a.from >= spaces.size() || a.to >= spaces.size()) return;
                auto moving = std::move(spaces[a.from]);
                spaces.erase(spaces.begin() + static_cast<std::ptrdiff_t>(a.from));
                spaces.insert(spaces.begin() + static_cast<std::ptrdiff_t>(a.to), std::move(moving));
            } else if constexpr (std::is_same_v<A, tab_action::SwitchSpace>) {
                switch_space(app, a.space);
            } else if constexpr (std::is_same_v<A, tab_action::CloseSpace>) {
                delete_space(app, a.space);
            } else if constexpr (std::is_same_v<A, tab_action::DetachFromWorkspace>) {
                clear_session_from_layouts(app, a.session);
                if (const auto index = vorlinth_sessions::session_index(sessions, a.session))
                    open_session_page(app, *index);
            } else if constexpr (std::is_same_v<A, tab_action::CloseMonitor>) {
                app.close_host_monitor_tab(a.host);
            } else if constexpr (std::is_same_v<A, tab_action::Select>) {
                // The tab already shown, clicked again, is chosen again: the
                // pane of its page that held the keys last takes them back
                // (from a field of the page, say); a terminal takes them on
                // show only.
                const bool again = same_tab(app.current_tab, a.tab);
                app.current_tab = a.tab;
                app.tab_bar.last_page.reset();
                if (const auto terminal = again ? current_terminal_focus_key(app, ui.ctx()) : std::nullopt)
                    kestrune_ui_kit::focus::request_pending_focus(ui, *terminal);
            } else if constexpr (std::is_same_v<A, tab_action::RequestCloseSession>) {
                request_close_session(app, a.index);
            } else if constexpr (std::is_same_v<A, tab_action::CloseOtherSessions>) {
                close_other_sessions(app, a.index);
            } else if constexpr (std::is_same_v<A, tab_action::DuplicateSession>) {
                if (a.index >= sessions.size()) return;
                if (const auto host = sessions[a.index].host_id; host && !sessions[a.index].is_local) {
                    app.selected_host = *host;
                    connect_selected_host(app, ui);
                } else {
                    (void)open_local_terminal_tab(app, ui);
                }
            } else if constexpr (std::is_same_v<A, tab_action::ReconnectSession>) {
                reconnect_session_action(app, ui, a.index, false);
            } else if constexpr (std::is_same_v<A, tab_action::MoveSession>) {
                move_session(sessions, app.current_tab, app.terminal_split, a.from, a.to);
                // The page to go back to after the drag follows its session too.
                auto& remembered = app.tab_bar.drag.remembered_tab;
                if (remembered) {
                    if (auto* s = std::get_if<DesktopTab::Session>(&remembered->value))
                        s->index = moved_session_index(s->index, a.from, a.to);
                }
            } else if constexpr (std::is_same_v<A, tab_action::DetachToWindow>) {
                detach_session(app, a.index);
            } else if constexpr (std::is_same_v<A, tab_action::CloseSerial>) {
                close_serial_view(app);
                tab_bar_close_current_if(app, app.current_tab.is<DesktopTab::Serial>());
            } else if constexpr (std::is_same_v<A, tab_action::CloseSftp>) {
                app.close_sftp_tab();
            } else if constexpr (std::is_same_v<A, tab_action::CloseNewTab>) {
                app.new_tab_open = false;
                tab_bar_close_current_if(app, app.current_tab.is<DesktopTab::NewTab>());
            } else if constexpr (std::is_same_v<A, tab_action::OpenNewTab>) {
                open_new_tab_page(app);
            } else if constexpr (std::is_same_v<A, tab_action::ToggleBroadcastAll>) {
                app.toggle_broadcast();
            } else if constexpr (std::is_same_v<A, tab_action::ClearSplit>) {
                app.terminal_split.active = false;
            } else if constexpr (std::is_same_v<A, tab_action::SplitWith>) {
                const auto* current = std::get_if<DesktopTab::Session>(&app.current_tab.value);
                if (!current || a.index >= sessions.size() || a.index == current->index) return;
                app.terminal_split = {.active = true, .left = current->index, .right = a.index};
            } else if constexpr (std::is_same_v<A, tab_action::SplitWithNewLocal>) {
                const auto* current = std::get_if<DesktopTab::Session>(&app.current_tab.value);
                if (!current) return;
                const std::size_t primary = current->index;
                if (const auto opened = open_local_terminal_tab(app, ui))
                    app.terminal_split = {.active = true, .left = primary, .right = *opened};
            } else if constexpr (std::is_same_v<A, tab_action::ReorderSessions>) {
                for (std::size_t position = 0; position < a.sessions.size(); ++position) {
                    const auto from = vorlinth_sessions::session_index(sessions, a.sessions[position]);
                    if (!from) continue;
                    if (*from != position) move_session(sessions, app.current_tab, app.terminal_split, *from, position);
                }
            } else if constexpr (std::is_same_v<A, tab_action::RevealInWorkspace>) {
                reveal_tab(app, a.session);
            } else if constexpr (std::is_same_v<A, tab_action::StopBroadcast>) {
                if (app.current_tab.is<DesktopTab::Workspace>())
                    app.workspace.broadcast = false;
                else
                    app.toggle_broadcast();
            }
        },
        action);
}

}  // namespace vorlinth_desktop
