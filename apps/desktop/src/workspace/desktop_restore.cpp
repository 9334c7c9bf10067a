// A stored desktop made the live one: at start, and when a saved
// configuration with a desktop is applied.
#include "vorlinth_desktop/workspace/desktop_restore.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_workspace/library_pages.hpp"
#include "vorlinth_workspace/restore_records.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Screen;

// Preferences from before spaces kept one layout: it becomes the first
// space, and its terminal areas get tabs.
void space_from_current_layout(const DesktopApp& app, workspace_records::Desktop& desktop) {
    // A space is made only if the desktop has none and some pane holds something: a layout of
    // nothing but Empty panes gives no space.
    const auto& panes = app.workspace.settings.current.panes;
    const bool any = std::ranges::any_of(
        panes, [](const workspace_records::Pane& pane) { return pane.kind != workspace_records::Pane::Kind::Empty; });
    if (!desktop.spaces.empty() || !any) return;
    // The new space gets a fresh id, the translated word for a workspace followed by 1 as its
    // name, and colour 0.
    workspace_records::Space space = live_layout_snapshot(
        Uuid::new_v4(),
        std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "작업 공간")) + " 1", 0,
        app.workspace);
    vorlinth_workspace::give_areas_tabs(space, desktop.tabs);
    desktop.spaces.push_back(std::move(space));
}

// A closed session for a remembered tab that has none: nothing connects.
vorlinth_sessions::TerminalSession closed_session(const DesktopApp& app, const workspace_records::TabRef& tab) {
    // Stays empty for a local tab, and for an SSH tab whose host is no longer among the vault's
    // hosts; the closed tab's text is then made without a name and address.
    std::optional<vorlinth_workspace::HostLabel> host;
    if (tab.content.kind == workspace_records::TerminalRef::Kind::Ssh) {
        const auto& hosts = app.vault_view.hosts;
        const auto found = std::ranges::find(hosts, tab.content.id, &vorlinth_vault_service::Host::id);
        if (found != hosts.end()) host = vorlinth_workspace::HostLabel{found->name, found->address};
    }
    vorlinth_workspace::ClosedTabText text =
        vorlinth_workspace::closed_tab_text(tab.content, host, vorlinth_i18n::current_language());
    vorlinth_sessions::TerminalSession session(std::move(text.title));
    session.subtitle = std::move(text.detail);
    // The session takes over the tab's id, so later lookups by that id find it.
    session.session_id = tab.id;
    session.is_local = tab.content.kind == workspace_records::TerminalRef::Kind::Local;
    // Set for an SSH tab alone. session_content tells SSH from local by this field, so the next
    // snapshot gives the tab the same kind again.
    if (!session.is_local) session.host_id = tab.content.id;
    session.status = vorlinth_sessions::SessionState::Closed;
    session.screen = vorlinth_terminal::TerminalScreen(vorlinth_sessions::session_screen_rows,
                                                       vorlinth_sessions::session_screen_cols,
                                                       app.session_registry.terminal.scrollback);
    return session;
}

// Turns the stored screen into a tab only if its target is open now; otherwise the result is the
// default tab, the same as for Vault. It reads the live state, so that has to be restored first.
DesktopTab selected_tab(const DesktopApp& app, const Screen& selected) {
    // The tab argument is built even when it is not used. That is why a missing session passes
    // index 0 below: it is thrown away, never shown.
    const auto shown = [](bool open, DesktopTab tab) { return open ? tab : DesktopTab{}; };
    switch (selected.kind) {
        case Screen::Kind::Vault:
            return {};
        case Screen::Kind::Terminal: {
            const auto index = vorlinth_sessions::session_index(app.session_registry.sessions, selected.id);
            return shown(index.has_value(), {DesktopTab::Session{index.value_or(0)}});
        }
        case Screen::Kind::Workspace:
            return shown(app.selected_space == selected.id, {DesktopTab::Workspace{}});
        case Screen::Kind::Monitor:
            return shown(std::ranges::find(app.monitoring.monitor_tabs, selected.id) != app.monitoring.monitor_tabs.end(),
                         {DesktopTab::HostMonitor{selected.id}});
        case Screen::Kind::Sftp:
            return shown(app.sftp_tab_visible, {DesktopTab::Sftp{}});
        case Screen::Kind::Serial:
            return shown(app.serial_open, {DesktopTab::Serial{}});
        case Screen::Kind::NewTab:
            return shown(app.new_tab_open, {DesktopTab::NewTab{}});
    }
    return {};
}

}  // namespace

// Merges the stored desktop into the running app rather than starting afresh: sessions already
// open stay, and tabs without one get a closed session. The order matters: ids are settled first,
// then sessions, then spaces, and the selected tab last.
void restore_desktop(DesktopApp& app, workspace_records::Desktop desktop) {
    desktop.sanitize();
    // Kept aside and put back after the switch of space, so the panel stays as the user had it.
    const bool tool_panel_open = app.workspace.tool_panel_open;
    space_from_current_layout(app, desktop);

    std::vector<workspace_records::TabRef> open;
    open.reserve(app.session_registry.sessions.size());
    for (const auto& session : app.session_registry.sessions)
        open.push_back({.id = session.session_id, .content = session_content(session), .group = {}});
    // Runs before the desktop is stored in app.desktop and before tabs are matched to sessions by
    // id, so both use the settled ids.
    vorlinth_workspace::renumber_clashing_tabs(desktop, open);
    app.desktop = desktop;

    auto& sessions = app.session_registry.sessions;
    for (const workspace_records::TabRef& tab : desktop.tabs)
        if (!vorlinth_sessions::session_index(app.session_registry.sessions, tab.id))
            sessions.push_back(closed_session(app, tab));
    // Brings the sessions into the order of the tabs. With sessions C, A, B and tabs A, B, the
    // first pass gives A, C, B and the second A, B, C; a session without a tab ends up behind. The
    // current tab is handed along because it can hold a session's index.
    for (std::size_t position = 0; position < desktop.tabs.size(); ++position)
        if (const auto index =
                vorlinth_sessions::session_index(app.session_registry.sessions, desktop.tabs[position].id))
            move_session(sessions, app.current_tab, app.terminal_split, *index, position);

    // Parked states and the selection of the former desktop go first, so switch_space starts with
    // nothing selected.
    app.parked_workspaces.clear();
    app.selected_space.reset();
    for (const workspace_records::Space& space : desktop.spaces)
        app.parked_workspaces.insert_or_assign(space.id, space_state_from_record(app, space));
    if (!desktop.spaces.empty()) {
        const auto& spaces = desktop.spaces;
        // The stored selection names a space only if its screen is a workspace and the id is in
        // the list. Otherwise the first space is made live, even when another screen will be
        // shown.
        const bool named = desktop.selected.kind == Screen::Kind::Workspace &&
                           std::ranges::find(spaces, desktop.selected.id, &workspace_records::Space::id) != spaces.end();
        switch_space(app, named ? desktop.selected.id : spaces.front().id);
    }
    app.workspace.tool_panel_open = tool_panel_open;

    app.monitoring.monitor_tabs = desktop.monitors;
    app.serial_open = desktop.serial;
    app.new_tab_open = desktop.new_tab;
    app.vault_section = static_cast<VaultSection>(vorlinth_workspace::library_page_index(desktop.vault_page));
    // Comes last because selected_tab checks the selected space, the monitor tabs and the open
    // flags set above.
    app.current_tab = selected_tab(app, desktop.selected);
}

}  // namespace vorlinth_desktop
