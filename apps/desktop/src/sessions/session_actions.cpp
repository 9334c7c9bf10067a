// The user's session actions and the tab walk.
#include "vorlinth_desktop/sessions/session_actions.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_sessions/session_opening.hpp"
#include "vorlinth_sessions/session_selection.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;
using vorlinth_vault_service::Host;

bool confirms_disconnect(const DesktopApp& app, std::size_t index) {
    return app.session_registry.terminal.confirm_disconnect && session_live(app.session_registry.sessions[index]);
}

vorlinth_sessions::SessionScreenPrefs new_session_screen(const TerminalSettings& terminal) {
    return {.scrollback = terminal.scrollback, .keep_history = terminal.reconnect_history};
}

// A new session's tab is shown; a start that failed tells the status line.
void show_opened_session(DesktopApp& app, const std::expected<std::size_t, vorlinth_sessions::SessionsError>& opened) {
    if (!opened) {
        app.set_status(opened.error().user_text(), true);
        return;
    }
    open_session_page(app, *opened);
}

}  // namespace

bool session_live(const vorlinth_sessions::TerminalSession& session) {
    return session.connection.has_value() &&
           (session.status == SessionState::Connecting || session.status == SessionState::Connected);
}

bool session_connected(const vorlinth_sessions::TerminalSession& session) {
    return session.connection.has_value() && session.status == SessionState::Connected;
}

std::size_t moved_session_index(std::size_t index, std::size_t from, std::size_t to) {
    if (index == from) return to;
    if (from < index && to >= index) return index - 1;
    if (index < from && index >= to) return index + 1;
    return index;
}

void move_session(std::vector<vorlinth_sessions::TerminalSession>& sessions, DesktopTab& current, TerminalSplit& split,
                  std::size_t from, std::size_t to) {
    if (from == to || from >= sessions.size() || to >= sessions.size()) return;
    auto moving = std::move(sessions[from]);
    sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(from));
    sessions.insert(sessions.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    if (auto* tab = std::get_if<DesktopTab::Session>(&current.value))
        tab->index = moved_session_index(tab->index, from, to);
    if (split.active) {
        split.left = moved_session_index(split.left, from, to);
        split.right = moved_session_index(split.right, from, to);
    }
}

void forget_session_index(DesktopTab& current, TerminalSplit& split, std::size_t removed, std::size_t remaining) {
    if (split.active) {
        if (split.left == removed || split.right == removed) {
            split.active = false;
        } else {
            if (split.left > removed) --split.left;
            if (split.right > removed) --split.right;
        }
    }
    auto* tab = std::get_if<DesktopTab::Session>(&current.value);
    if (!tab) return;
    if (remaining == 0) {
        current = DesktopTab{};
    } else if (tab->index > removed || tab->index >= remaining) {
        --tab->index;
    }
}

void open_local_session(DesktopApp& app, ui_toolkit::Ui& ui, bool elevated) {
    auto& registry = app.session_registry;
    show_opened_session(app, vorlinth_sessions::open_local_terminal(registry.sessions, session_gui_context(ui),
                                                                    session_runtime_context(app), elevated,
                                                                    new_session_screen(registry.terminal)));
}

void connect_selected_host(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto language = vorlinth_i18n::current_language();
    const auto& hosts = app.vault_view.hosts;
    const auto host = app.selected_host ? std::ranges::find(hosts, *app.selected_host, &Host::id) : hosts.end();
    // Without a data file the list may still show what was read before.
    if (!app.store || host == hosts.end()) {
        app.set_status(std::string(vorlinth_i18n::translate(language, "연결할 호스트를 고르세요")), true);
        return;
    }
    auto& registry = app.session_registry;
    const vorlinth_sessions::HostConnectRequest request{
        .host_id = host->id,
        .name = host->name,
        .username = host->username,
        .address = host->address,
        .port = host->port,
        .theme_choice = static_cast<std::uint8_t>(host->terminal_theme)};
    show_opened_session(app, vorlinth_sessions::connect_host_terminal(
                                 registry.sessions, registry.recent_hosts, session_gui_context(ui),
                                 session_runtime_context(app), request, new_session_screen(registry.terminal)));
}

void open_selected_host(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& registry = app.session_registry;
    if (!app.vault_view.hosts_page.always_new_session && app.selected_host) {
        const auto& sessions = registry.sessions;
        const auto running = std::ranges::find_if(sessions, [&](const vorlinth_sessions::TerminalSession& session) {
            return session.host_id == app.selected_host &&
                   (session.status == SessionState::Connecting || session.status == SessionState::Connected);
        });
        if (running != sessions.end()) {
            // The session it was typed for has its password already.
            registry.one_use_passwords.erase(*app.selected_host);
            open_session_page(app, static_cast<std::size_t>(running - sessions.begin()));
            return;
        }
    }
    connect_selected_host(app, ui);
}

bool startup_opens_local_terminal(std::string_view request) {
    return request == "local-term" || request == "local-term:info" || request == "local-term:display" ||
           request == "local-term:workspace";
}

void close_session_by_user(DesktopApp& app, std::size_t index) {
    auto& registry = app.session_registry;
    auto& sessions = registry.sessions;
    if (index >= sessions.size()) return;
    // The session leaves every area of every space with its tab.
    clear_session_from_layouts(app, sessions[index].session_id);
    auto& session = sessions[index];
    // A password typed for this host's connection must not outlive it.
    if (session.host_id) registry.one_use_passwords.erase(*session.host_id);
    std::erase(registry.selected_sessions, session.session_id);
    dismiss_session_notices(app.toasts(), session.session_id);
    auto record = session.finish("closed by user", app.vault_view.recording_enabled());
    sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(index));
    forget_session_index(app.current_tab, app.terminal_split, index, sessions.size());
    registry.rotating_start = sessions.empty() ? 0 : registry.rotating_start % sessions.size();
    if (record) {
        const std::array finished{record->finished()};
        if (app.save_session_logs(finished)) app.refresh_vault_view();
    }
}

void request_close_session(DesktopApp& app, std::size_t index) {
    if (app.pending_session_action || index >= app.session_registry.sessions.size()) return;
    if (confirms_disconnect(app, index)) {
        app.pending_session_action =
            PendingSessionAction{PendingSessionAction::Close{{app.session_registry.sessions[index].session_id}}};
        return;
    }
    close_session_by_user(app, index);
}

void disconnect_session_action(DesktopApp& app, std::size_t index) {
    if (app.pending_session_action || index >= app.session_registry.sessions.size()) return;
    if (confirms_disconnect(app, index)) {
        app.pending_session_action =
            PendingSessionAction{PendingSessionAction::Disconnect{app.session_registry.sessions[index].session_id}};
        return;
    }
    disconnect_session(app, index);
    run_prune_selection(app);
}

void reconnect_session_action(DesktopApp& app, ui_toolkit::Ui& ui, std::size_t index, bool trust_new_key) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    if (session_live(sessions[index])) {
        if (!app.pending_session_action)
            app.pending_session_action =
                PendingSessionAction{PendingSessionAction::Reconnect{sessions[index].session_id, trust_new_key}};
        return;
    }
    sessions[index].reconnect = {};
    reconnect_by_user(app, ui, index);
}

void request_quit(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (app.pending_session_action) return;
    const auto& sessions = app.session_registry.sessions;
    std::vector<Uuid> live;
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (confirms_disconnect(app, i)) live.push_back(sessions[i].session_id);
    // The SFTP browser's connection ends with the program too, and with it
    // any transfer under way.
    const bool sftp = app.session_registry.terminal.confirm_disconnect && app.sftp.has_session() &&
                      app.sftp.connected_host().has_value();
    if (live.empty() && !sftp) {
        ui.send(ui_toolkit::command::Close{});
        return;
    }
    app.pending_session_action = PendingSessionAction{PendingSessionAction::Quit{std::move(live), sftp}};
}

void take_window_close(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (!ui.viewport().close_requested) return;
    ui.send(ui_toolkit::command::CancelClose{});
    request_quit(app, ui);
}

void run_pending_close(DesktopApp& app) {
    if (!app.pending_close_session) return;
    if (const auto index = vorlinth_sessions::session_index(app.session_registry.sessions, *app.pending_close_session))
        request_close_session(app, *index);
}

}  // namespace vorlinth_desktop
