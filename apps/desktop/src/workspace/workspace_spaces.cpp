// Spaces: making, switching and closing them, and where a session is shown.
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

std::string space_name(vorlinth_i18n::UiLanguage language, std::size_t number) {
    return fmt::format("{} {}", vorlinth_i18n::translate(language, "작업 공간"), number);
}

// A default layout with the workspace-wide parts of `from`: its saved
// configurations and bindings. No desktop, no active configuration.
workspace_records::Settings settings_for_new_space(const TerminalWorkspace& from) {
    return {.current = {},
            .saved = from.settings.saved,
            .active = {},
            .bindings = from.settings.bindings,
            .desktop = {}};
}

std::optional<std::uint8_t> visible_area_of(const workspace_records::WorkspaceLayout& layout,
                                            const workspace_records::TabSlots& slots, const Uuid& session) {
    const std::size_t visible = workspace_records::area_count(layout.arrangement);
    for (std::size_t area = 0; area < visible && area < slots.size(); ++area)
        if (slots[area] == session) return static_cast<std::uint8_t>(area);
    return std::nullopt;
}

// The recorded window areas that named the session: those areas of the
// window, where it is open in `state`, become empty too.
void clear_recorded_window_area(TerminalWorkspace& state, const Uuid& window, std::size_t area) {
    if (WorkspaceWindow* open = state.find_window(window)) {
        open->workspace.slots[area].reset();
        open->workspace.settings.current.panes[area] = {};
        open->workspace.settings.current.hosts[area].reset();
    }
}

}  // namespace

std::string next_space_name(std::span<const workspace_records::Space> spaces, vorlinth_i18n::UiLanguage language) {
    for (std::size_t n = 1;; ++n) {
        std::string name = space_name(language, n);
        if (std::ranges::none_of(spaces, [&](const workspace_records::Space& space) { return space.name == name; }))
            return name;
    }
}

void add_workspace(DesktopApp& app) {
    if (app.desktop.spaces.size() >= workspace_records::kMaxSpaces) return;
    const Uuid id = Uuid::new_v4();
    TerminalWorkspace state(settings_for_new_space(app.workspace));
    state.pause_all = app.workspace.pause_all;
    app.desktop.spaces.push_back(
        live_layout_snapshot(id, next_space_name(app.desktop.spaces, vorlinth_i18n::current_language()), 0, state));
    app.parked_workspaces.insert_or_assign(id, std::move(state));
    switch_space(app, id);
}

void ensure_workspace(DesktopApp& app) {
    // The first space's name is the one add_workspace gives it ("작업 공간 1"),
    // so that automatic names stay numbered and follow the language.
    if (app.desktop.spaces.empty()) add_workspace(app);
}

TerminalWorkspace space_state_from_record(const DesktopApp& app, const workspace_records::Space& space) {
    workspace_records::Settings settings = app.workspace.settings;
    settings.current = space.layout;
    TerminalWorkspace state(std::move(settings));
    state.slots = space.tabs;
    state.pause_all = app.workspace.pause_all;
    return state;
}

void switch_space(DesktopApp& app, const Uuid& space) {
    if (app.selected_space == space) {
        app.current_tab = DesktopTab{DesktopTab::Workspace{}};
        return;
    }
    auto parked = app.parked_workspaces.find(space);
    if (parked == app.parked_workspaces.end()) {
        // A space known only by its record is shown from it.
        const auto record = std::ranges::find(app.desktop.spaces, space, &workspace_records::Space::id);
        if (record == app.desktop.spaces.end()) return;
        parked = app.parked_workspaces.insert_or_assign(space, space_state_from_record(app, *record)).first;
    }
    TerminalWorkspace incoming = std::move(parked->second);
    app.parked_workspaces.erase(parked);
    // The workspace-wide parts go with the user from space to space.
    incoming.settings.saved = app.workspace.settings.saved;
    incoming.settings.bindings = app.workspace.settings.bindings;
    // The live list too: the stored copy is refreshed from it whenever the
    // window state is stored, which would bring the space's old one back.
    incoming.shared->bindings = app.workspace.shared->bindings;
    incoming.seen_connected = app.workspace.seen_connected;
    incoming.shared->sessions_drawn.clear();
    incoming.tool_panel_open = app.workspace.tool_panel_open;
    std::swap(app.workspace, incoming);
    // No frame shows a parked space's windows, so the toolkit takes them
    // down; shown again, each is made anew where the system puts a window of
    // no place, and is to be put back where it was.
    for (WorkspaceWindow& w : incoming.windows)
        w.restore_pending = true;
    if (app.selected_space) app.parked_workspaces.insert_or_assign(*app.selected_space, std::move(incoming));
    app.selected_space = space;
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    // A space first shown in this run (the one on show at the start among
    // them) opens the extra windows it had open when the program last
    // ended, where they were.
    if (!app.workspace.windows_changed && !app.workspace.settings.current.windows.empty()) {
        restore_workspace_windows(app);
        selected_space_windows(app);
    }
}

void delete_space(DesktopApp& app, const Uuid& space) {
    if (app.selected_space == space) {
        TerminalWorkspace fresh(settings_for_new_space(app.workspace));
        fresh.pause_all = app.workspace.pause_all;
        fresh.tool_panel_open = app.workspace.tool_panel_open;
        // The old state's extra windows go with it: no frame shows them again.
        app.workspace = std::move(fresh);
        app.selected_space.reset();
        app.current_tab = DesktopTab{};
    }
    app.parked_workspaces.erase(space);
    workspace_records::remove_space(app.desktop.spaces, space);
}

TerminalWorkspace* space_state(DesktopApp& app, const Uuid& space) {
    if (app.selected_space == space) return &app.workspace;
    const auto parked = app.parked_workspaces.find(space);
    return parked == app.parked_workspaces.end() ? nullptr : &parked->second;
}

const TerminalWorkspace* space_state(const DesktopApp& app, const Uuid& space) {
    return space_state(const_cast<DesktopApp&>(app), space);
}

workspace_records::Space live_layout_snapshot(const Uuid& id, std::string name, std::uint8_t color,
                                              const TerminalWorkspace& state) {
    workspace_records::Space space{
        .id = id, .name = std::move(name), .color = color, .layout = state.settings.current, .tabs = state.slots,
        .windows = {}};
    space.windows.reserve(state.windows.size());
    for (const WorkspaceWindow& w : state.windows)
        space.windows.push_back({.id = w.id, .tabs = w.workspace.slots});
    return space;
}

void clear_session_from_layouts(DesktopApp& app, const Uuid& session) {
    forget_session(app.workspace, session);
    for (auto& [id, parked] : app.parked_workspaces)
        forget_session(parked, session);
    for (workspace_records::Space& space : app.desktop.spaces) {
        for (auto& tab : space.tabs)
            if (tab == session) tab.reset();
        TerminalWorkspace* state = space_state(app, space.id);
        for (workspace_records::SpaceWindow& window : space.windows) {
            for (std::size_t area = 0; area < window.tabs.size(); ++area) {
                if (window.tabs[area] != session) continue;
                window.tabs[area].reset();
                if (state) clear_recorded_window_area(*state, window.id, area);
            }
        }
    }
}

const workspace_records::Window* window_record(const workspace_records::Space& space, const TerminalWorkspace& state,
                                               const Uuid& window) {
    // The live layout lists the open windows; the space's record also keeps
    // those the user closed.
    for (const auto* layouts : {&state.settings.current.windows, &space.layout.windows}) {
        const auto found = std::ranges::find(*layouts, window, &workspace_records::Window::id);
        if (found != layouts->end()) return &*found;
    }
    return nullptr;
}

void keep_closed_window_record(DesktopApp& app, const WorkspaceWindow& closed) {
    if (!app.selected_space) return;
    auto& spaces = app.desktop.spaces;
    const auto space = std::ranges::find(spaces, *app.selected_space, &workspace_records::Space::id);
    if (space == spaces.end()) return;
    workspace_records::Window record = open_window_records(std::span(&closed, 1)).front();
    auto& layouts = space->layout.windows;
    if (auto found = std::ranges::find(layouts, closed.id, &workspace_records::Window::id); found != layouts.end())
        *found = std::move(record);
    else
        layouts.push_back(std::move(record));
    auto& areas = space->windows;
    if (auto found = std::ranges::find(areas, closed.id, &workspace_records::SpaceWindow::id); found != areas.end())
        found->tabs = closed.workspace.slots;
    else
        areas.push_back({.id = closed.id, .tabs = closed.workspace.slots});
}

std::optional<TabLocation> locate_tab(const DesktopApp& app, const Uuid& session) {
    for (const workspace_records::Space& space : app.desktop.spaces) {
        const TerminalWorkspace* state = space_state(app, space.id);
        if (!state) continue;
        const auto found = [&](std::uint8_t area, std::optional<Uuid> window) {
            return TabLocation{
                .space = space.id, .area = area, .window = window, .color = space.color, .name = space.name};
        };
        if (const auto area = visible_area_of(state->settings.current, state->slots, session)) return found(*area, {});
        for (const WorkspaceWindow& w : state->windows)
            if (const auto area = visible_area_of(w.workspace.settings.current, w.workspace.slots, session))
                return found(*area, w.id);
        // A closed window is known by its record, its arrangement by the
        // window's layout record.
        for (const workspace_records::SpaceWindow& record : space.windows) {
            if (state->find_window(record.id)) continue;
            const workspace_records::Window* layout = window_record(space, *state, record.id);
            if (!layout) continue;
            if (const auto area = visible_area_of(layout->layout, record.tabs, session)) return found(*area, record.id);
        }
    }
    return std::nullopt;
}

void focus_workspace_area(TerminalWorkspace& workspace, std::uint8_t area) {
    workspace.focused_area = area;
    workspace.focus_request = true;
    if (workspace.zoomed_area && *workspace.zoomed_area != area) workspace.zoomed_area.reset();
}

bool main_workspace_reveals(DesktopApp& app, const Uuid& session) {
    TerminalWorkspace& workspace = app.workspace;
    if (!workspace_window_active(workspace)) return false;
    const auto area = visible_area_of(workspace.settings.current, workspace.slots, session);
    if (!area) return false;
    focus_workspace_area(workspace, *area);
    app.active_session = session;
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    return true;
}

}  // namespace vorlinth_desktop
