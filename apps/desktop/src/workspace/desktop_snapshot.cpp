// From the live workspace to its records and back for the extra windows.
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_workspace/library_pages.hpp"
#include "vorlinth_workspace/snapshot_records.hpp"

namespace vorlinth_desktop {
namespace {

using Screen = workspace_records::Screen;

}  // namespace

// The host id alone decides the kind: with one the content is SSH, without one it is local and the
// id stays empty.
workspace_records::TerminalRef session_content(const vorlinth_sessions::TerminalSession& session) {
    if (session.host_id) return {.kind = workspace_records::TerminalRef::Kind::Ssh, .id = *session.host_id};
    return {.kind = workspace_records::TerminalRef::Kind::Local, .id = {}};
}

// The counterpart of selected_tab in the restore. A workspace tab with no space selected, or a
// session index past the end of the list, falls through to Vault.
Screen tab_screen(const DesktopApp& app, const DesktopTab& tab) {
    const auto& sessions = app.session_registry.sessions;
    if (tab.is<DesktopTab::Workspace>() && app.selected_space) return {Screen::Kind::Workspace, *app.selected_space};
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab.value))
        return {Screen::Kind::Monitor, monitor->host};
    if (tab.is<DesktopTab::Sftp>()) return {Screen::Kind::Sftp, {}};
    if (tab.is<DesktopTab::Serial>()) return {Screen::Kind::Serial, {}};
    if (tab.is<DesktopTab::NewTab>()) return {Screen::Kind::NewTab, {}};
    // The tab holds an index, the record the session's id: an index would point to another session
    // once the order changes.
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value); session && session->index < sessions.size())
        return {Screen::Kind::Terminal, sessions[session->index].session_id};
    return {Screen::Kind::Vault, {}};
}

// Starts from a copy of the stored desktop and refreshes it from the live app, which stays
// unchanged. Spaces keep their order, id, name and colour; their layout is taken anew.
workspace_records::Desktop desktop_snapshot(const DesktopApp& app) {
    workspace_records::Desktop desktop = app.desktop;
    for (workspace_records::Space& space : desktop.spaces) {
        const TerminalWorkspace* state = space_state(app, space.id);
        // A space without a live state keeps the record it already has.
        if (!state) continue;
        // The name may be moved out because this record is replaced just below. Its windows are
        // left alone, as the next step still needs them.
        workspace_records::Space fresh = live_layout_snapshot(space.id, std::move(space.name), space.color, *state);
        // Must come before the assignment, which drops the old window records.
        vorlinth_workspace::keep_closed_window_records(fresh.windows, space.windows);
        space = std::move(fresh);
    }
    std::vector<workspace_records::TabRef> open;
    open.reserve(app.session_registry.sessions.size());
    for (const auto& session : app.session_registry.sessions)
        open.push_back({.id = session.session_id, .content = session_content(session), .group = {}});
    // The live entries carry an empty group, so the stored tabs are passed too: groups can come
    // only from them.
    desktop.tabs = vorlinth_workspace::session_tabs(open, app.desktop.tabs);
    desktop.monitors = app.monitoring.monitor_tabs;
    desktop.vault_page = std::string(vorlinth_workspace::library_page_name(static_cast<std::size_t>(app.vault_section)));
    desktop.serial = app.serial_open;
    desktop.new_tab = app.new_tab_open;
    desktop.selected = tab_screen(app, app.current_tab);
    desktop.sanitize();
    return desktop;
}

std::vector<workspace_records::Window> open_window_records(std::span<const WorkspaceWindow> windows) {
    std::vector<workspace_records::Window> records;
    records.reserve(windows.size());
    for (const WorkspaceWindow& w : windows) {
        workspace_records::Window& record = records.emplace_back();
        record.id = w.id;
        record.layout = w.workspace.settings.current;
        // A window's own record carries no further windows, so records do not nest.
        record.layout.windows.clear();
        record.place = w.window.placement.to_text();
        // A window whose normal size is not known yet is recorded with the default workspace
        // window size.
        record.size = w.window.normal_size.value_or(std::array<float, 2>{kWorkspaceWindowSize.x, kWorkspaceWindowSize.y});
        record.fullscreen = w.workspace.fullscreen;
    }
    return records;
}

// Matches the open windows to the layout's records by id: windows without a record are removed,
// records without a window are opened, and the rest are updated in place.
void restore_workspace_windows(DesktopApp& app) {
    // A copy, so the loop holds even if opening a window changes the layout's own list.
    const std::vector<workspace_records::Window> records = app.workspace.settings.current.windows;
    std::erase_if(app.workspace.windows, [&](const WorkspaceWindow& w) {
        return std::ranges::none_of(records, [&](const workspace_records::Window& r) { return r.id == w.id; });
    });
    for (const workspace_records::Window& record : records) {
        // Looked up anew for each record, since a pointer from before a window was opened could be
        // stale.
        WorkspaceWindow* open = app.workspace.find_window(record.id);
        if (!open) {
            open_workspace_window(app, record);
            continue;
        }
        // The native window stays; its frame moves it next time.
        TerminalWorkspace& state = open->workspace;
        state.settings.current = record.layout;
        // The old slots belong to the former layout. selected_space_windows can fill them again
        // from the space's records.
        state.slots = {};
        state.fullscreen = record.fullscreen;
        open->window.placement = kestrune_ui_kit::WindowPlacement::parse(record.place);
        open->window.normal_size = record.size;
        open->window.fullscreen = record.fullscreen;
        // The earlier maximized state is dropped along with the flag that it was known, so neither
        // outlives the new placement.
        open->window.maximized = false;
        open->window.maximized_known = false;
        open->restore_pending = true;
    }
    app.workspace.windows_changed = true;
    bind_window_host_sessions(app);
}

// Gives the open windows the tabs remembered in the selected space's record. It opens no window,
// so the windows must exist before it is called. A window without a record keeps its slots, and
// without a selected or stored space nothing happens.
void selected_space_windows(DesktopApp& app) {
    if (!app.selected_space) return;
    const auto& spaces = app.desktop.spaces;
    const auto space = std::ranges::find(spaces, *app.selected_space, &workspace_records::Space::id);
    if (space == spaces.end()) return;
    const std::vector<workspace_records::SpaceWindow> records = space->windows;
    for (WorkspaceWindow& w : app.workspace.windows) {
        const auto record = std::ranges::find(records, w.id, &workspace_records::SpaceWindow::id);
        if (record != records.end()) w.workspace.slots = record->tabs;
    }
}

}  // namespace vorlinth_desktop
