// The workspace's answers to the rest of the program: where a session is on
// show, which terminal takes the keys, which menu entries can be used and
// what the status line says.
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"

#include <algorithm>
#include <unordered_set>

#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/sessions/split_keyboard.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;
using vorlinth_sessions::TerminalSession;

// The scene colour themes the menus list: the five built-in ones (the
// user's own come with the scene themes).

// Only the record of an ended session is left.
bool lookup_session_closed(const TerminalSession& session) {
    // Failed does not count as closed, so a failed session can still fill an area and be the
    // current one.
    return session.status == SessionState::Closed;
}

// The session an area's slot shows in a running workspace's visible areas.
bool lookup_visible_slot_holds(const TerminalWorkspace& workspace, const Uuid& session) {
    // Slots past the arrangement's area count are hidden but may still hold an id. With two areas
    // on show, a session in slot 2 is not found.
    const std::size_t count = workspace_records::area_count(workspace.settings.current.arrangement);
    for (std::size_t slot = 0; slot < count && slot < workspace.slots.size(); ++slot)
        if (workspace.slots[slot] == session) return true;
    return false;
}

// Decides whether a session may fill a pane. A Host pane takes only a remote session of that same
// host, a Local pane any local one, and other kinds take none, so a pane of kind Empty is never
// filled automatically.
bool lookup_session_fits(const TerminalSession& session, const workspace_records::Pane& pane) {
    using Kind = workspace_records::Pane::Kind;
    if (lookup_session_closed(session)) return false;
    if (pane.kind == Kind::Host) return !session.is_local && session.host_id && *session.host_id == pane.id;
    if (pane.kind == Kind::Local) return session.is_local;
    return false;
}

}  // namespace

// Gives the index in session_registry.sessions of the session the current tab is about. A session
// tab answers with its own index even when that session is closed. The workspace tab is stricter:
// it must be active, with a focused slot that holds a session which still exists and is not
// closed.
std::optional<std::size_t> current_session_index(const DesktopApp& app) {
    const auto& sessions = app.session_registry.sessions;
    // The tab keeps a plain index, which can outlive its session: index 3 in a list of three gives
    // none.
    if (const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value))
        return tab->index < sessions.size() ? std::optional(tab->index) : std::nullopt;
    if (!app.current_tab.is<DesktopTab::Workspace>()) return std::nullopt;
    const TerminalWorkspace& workspace = app.workspace;
    if (!workspace_window_active(workspace) || workspace.focused_area >= workspace.slots.size()) return std::nullopt;
    const auto& slot = workspace.slots[workspace.focused_area];
    if (!slot) return std::nullopt;
    // Slots keep session ids rather than indices, so the id is looked up again and may no longer
    // be in the list.
    const auto index = vorlinth_sessions::session_index(sessions, *slot);
    if (index && !lookup_session_closed(sessions[*index])) return index;
    return std::nullopt;
}

// Searches the extra windows only. An empty result therefore does not mean the session is hidden,
// since the main workspace may show it.
std::optional<Uuid> extra_window_for_session(const DesktopApp& app, const Uuid& session) {
    for (const WorkspaceWindow& w : app.workspace.windows) {
        // A stopped or paused window shows nothing: a later one may.
        if (lookup_visible_slot_holds(w.workspace, session) && workspace_window_active(w.workspace)) return w.id;
    }
    return std::nullopt;
}

// Extra windows are asked before the main one, so a session held by both resolves to the extra
// window.
std::optional<ui_toolkit::Id> workspace_viewport_for_session(const DesktopApp& app, const Uuid& session) {
    if (const auto window = extra_window_for_session(app, session)) return workspace_window_viewport_id(*window);
    if (!lookup_visible_slot_holds(app.workspace, session)) return std::nullopt;
    // The main window's viewport is the toolkit's root, whose id is the empty one.
    if (workspace_window_active(app.workspace)) return ui_toolkit::Id{};
    return std::nullopt;
}

// Assigns sessions to areas afresh. Each area first tries its previous session if that still fits
// the pane, then the first fitting session not yet placed. With two Local panes, sessions A and B
// in that order and B formerly in area 0, the result is B, A; with no former slots it is A, B.
void fill_areas(DesktopApp& app) {
    TerminalWorkspace& workspace = app.workspace;
    // A copy, because the slots are cleared on the next line. With no sessions at all they stay
    // cleared.
    const workspace_records::TabSlots old = workspace.slots;
    workspace.slots = {};
    const auto& sessions = app.session_registry.sessions;
    if (sessions.empty()) return;
    std::unordered_set<Uuid> placed;
    // Walks every slot, not just those the arrangement shows, so panes needs an entry for each
    // slot index.
    for (std::size_t i = 0; i < workspace.slots.size(); ++i) {
        const workspace_records::Pane& pane = workspace.settings.current.panes[i];
        const TerminalSession* candidate = nullptr;
        for (const TerminalSession& s : sessions)
            if (old[i] == s.session_id && lookup_session_fits(s, pane)) candidate = &s;
        if (!candidate) {
            for (const TerminalSession& s : sessions) {
                if (lookup_session_fits(s, pane) && !placed.contains(s.session_id)) {
                    candidate = &s;
                    break;
                }
            }
        }
        // insert reports false for an id already placed, which keeps a session from taking two
        // areas.
        if (candidate && placed.insert(candidate->session_id).second) workspace.slots[i] = candidate->session_id;
    }
}

// split_keyboard_pane is consulted only on a session tab; on the workspace tab the focused area's
// session is used directly. Either way the value is an index into the session list.
std::optional<ui_toolkit::Id> current_terminal_focus_key(const DesktopApp& app, ui_toolkit::Context& ctx) {
    const auto index = current_session_index(app);
    if (!index) return std::nullopt;
    // Of a split, the pane that held the keys last.
    const std::size_t pane = app.current_tab.is<DesktopTab::Session>() ? split_keyboard_pane(ctx, app, *index) : *index;
    return vorlinth_app_widgets::terminal_focus_key(ctx, app.session_registry.sessions[pane].session_id);
}

// A store error outranks everything and gives 2. 0 comes only from the host list with a host
// selected, while a session tab gives 2 once its session is closed.
std::uint8_t focused_terminal_state(const DesktopApp& app) {
    if (app.store_error) return 2;
    const auto& sessions = app.session_registry.sessions;
    if (const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        if (tab->index >= sessions.size()) return 1;
        return lookup_session_closed(sessions[tab->index]) ? 2 : 1;
    }
    // A focused area whose session is closed also lands on 2, because current_session_index
    // returns none for it.
    if (app.current_tab.is<DesktopTab::Workspace>()) return current_session_index(app) ? 1 : 2;
    if (app.current_tab.is<DesktopTab::Vaults>() && app.vault_section == VaultSection::Hosts)
        return app.selected_host ? 0 : 2;
    return 2;
}

bool workspace_menu_action_enabled(const DesktopApp& app, const MenuCommand& action) {
    const bool store = app.store.has_value();
    const auto& tab = app.current_tab;
    switch (action.tag) {
        case MenuTag::NewGroup:
        case MenuTag::ImportHosts:
        case MenuTag::ImportKnownHosts:
            return store;
        case MenuTag::ExportHosts:
            return store && !app.vault_view.hosts.empty();
        case MenuTag::CloseTab:
            return tab.is<DesktopTab::Sftp>() || tab.is<DesktopTab::Serial>() || tab.is<DesktopTab::Session>() ||
                   tab.is<DesktopTab::NewTab>();
        case MenuTag::CardView:
        case MenuTag::ListView:
        case MenuTag::Sort:
            return tab.is<DesktopTab::Vaults>() && app.vault_section == VaultSection::Hosts;
        // The comparisons are strict, so each zoom entry switches off exactly at its limit.
        case MenuTag::ZoomIn:
            return app.panels.zoom < kZoomMaximum;
        case MenuTag::ZoomOut:
            return app.panels.zoom > kZoomMinimum;
        // Only a valid index is asked for; the session's status plays no part.
        case MenuTag::SplitWithNewLocal:
        case MenuTag::SplitWith: {
            const auto* s = std::get_if<DesktopTab::Session>(&tab.value);
            return s && s->index < app.session_registry.sessions.size();
        }
        case MenuTag::Unsplit:
            return app.terminal_split.active;
        case MenuTag::CreateWorkspace:
            return app.desktop.spaces.size() < 32;
        // The action carries the id of a saved configuration, so an entry whose configuration has
        // since been deleted is disabled.
        case MenuTag::ApplyConfiguration: {
            const auto& saved = app.workspace.settings.saved;
            return std::ranges::any_of(saved, [&](const auto& s) { return s.id == action.id; });
        }
        case MenuTag::HostMonitor:
            return std::ranges::find(app.monitoring.monitor_tabs, action.id) != app.monitoring.monitor_tabs.end();
        case MenuTag::TerminalAction:
            return current_session_index(app).has_value();
        case MenuTag::OperationMode:
        case MenuTag::StartScreenSaver:
            return !app.locked;
        // The value is a position in the current bundle list, so it stops being usable once the
        // list is too short for it.
        case MenuTag::SceneColorBundle:
            return action.value < scene_color_bundles(app.installed_scene_themes).size();
        // Tags without a case are always enabled, so a new command that depends on some state
        // needs a case of its own.
        default:
            return true;
    }
}

// Narrows current_session_index for the status line. The exception applies on the workspace tab
// only: a detached session on a session tab is still reported.
std::optional<std::size_t> activity_subject_session(const DesktopApp& app) {
    const auto index = current_session_index(app);
    // Its own window speaks for a detached session.
    if (index && app.current_tab.is<DesktopTab::Workspace>() && app.session_registry.sessions[*index].detached)
        return std::nullopt;
    return index;
}

// The first source with something to say wins: an explicit message, then the subject session, then
// any session still connecting, then the ready text.
StatusLine workspace_activity_text(const DesktopApp& app) {
    // Busy is read off the text itself: it must end in the single ellipsis character. Three
    // separate dots do not count, and a translation that drops the character loses the busy mark.
    if (app.status_message) return {.busy = app.status_message->ends_with("…"), .text = *app.status_message};
    const auto language = vorlinth_i18n::current_language();
    const auto& sessions = app.session_registry.sessions;
    if (const auto index = activity_subject_session(app)) {
        const TerminalSession& s = sessions[*index];
        switch (s.status) {
            case SessionState::Connecting:
                return {.busy = true, .text = vorlinth_i18n::translate_fmt(language, "{0} 연결 중…", s.title)};
            case SessionState::Connected:
                return {.busy = false, .text = vorlinth_i18n::translate_fmt(language, "연결됨 · {0}", s.subtitle)};
            case SessionState::Closed:
                return {.busy = false, .text = vorlinth_i18n::translate_fmt(language, "{0} 연결 끊김", s.title)};
            case SessionState::Failed:
                return {.busy = false, .text = vorlinth_i18n::translate_fmt(language, "{0} 연결 실패", s.title)};
        }
    }
    // Searched from the back, so of several connecting sessions the one last in the list is named.
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
        if (it->status == SessionState::Connecting)
            return {.busy = true, .text = vorlinth_i18n::translate_fmt(language, "{0} 연결 중…", it->title)};
    return {.busy = false, .text = std::string(vorlinth_i18n::translate(language, "준비됨"))};
}

}  // namespace vorlinth_desktop
