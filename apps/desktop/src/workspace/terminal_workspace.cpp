// The live workspace state: its construction and its extra windows' records.
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"

#include <algorithm>

#include "vorlinth_workspace/settings_repair.hpp"

namespace vorlinth_desktop {

// Builds, moves and tears down one workspace's live state and looks after the extra windows inside
// it. The constructor repairs the given settings before it copies their bindings into the shared
// block, so what the shared block holds matches the repaired settings. Each extra window carries a
// workspace of its own, which is why dropping a session walks down through the windows as well.
// Windows are looked up, listed and closed by id.
TerminalWorkspace::TerminalWorkspace(workspace_records::Settings given)
    : settings(std::move(given)),
      pause_all(std::make_shared<bool>(false)),
      shared(std::make_shared<WorkspaceShared>()) {
    vorlinth_workspace::repair_settings(settings);
    shared->bindings = settings.bindings;
}

TerminalWorkspace TerminalWorkspace::with_tool_panel(workspace_records::Settings settings, bool open) {
    TerminalWorkspace state(std::move(settings));
    state.tool_panel_open = open;
    return state;
}

// Out of line, like the destructor: the state is moved in many files, and
// members defaulted in the class were compiled into each of them.
TerminalWorkspace::TerminalWorkspace(TerminalWorkspace&&) noexcept = default;
TerminalWorkspace& TerminalWorkspace::operator=(TerminalWorkspace&&) noexcept = default;
TerminalWorkspace::~TerminalWorkspace() = default;

// Returns a pointer into `windows`, or null for an unknown id; do not keep it across a change to
// that container.
WorkspaceWindow* TerminalWorkspace::find_window(const Uuid& window) {
    const auto found = std::ranges::find(windows, window, &WorkspaceWindow::id);
    return found == windows.end() ? nullptr : &*found;
}

const WorkspaceWindow* TerminalWorkspace::find_window(const Uuid& window) const {
    const auto found = std::ranges::find(windows, window, &WorkspaceWindow::id);
    return found == windows.end() ? nullptr : &*found;
}

std::vector<Uuid> TerminalWorkspace::window_ids() const {
    std::vector<Uuid> ids;
    ids.reserve(windows.size());
    for (const WorkspaceWindow& w : windows)
        ids.push_back(w.id);
    return ids;
}

// An id that matches no window leaves the list as it is.
void TerminalWorkspace::close_window(const Uuid& window) {
    std::erase_if(windows, [&](const WorkspaceWindow& w) { return w.id == window; });
}

void forget_session(TerminalWorkspace& workspace, const Uuid& session) {
    for (std::size_t area = 0; area < workspace_records::kAreaSlots; ++area) {
        if (workspace.slots[area] != session) continue;
        // Slot, pane and remembered host are cleared together, so the area does not go on naming a
        // session that has gone. Areas holding other sessions are untouched.
        workspace.slots[area].reset();
        workspace.settings.current.panes[area] = {};
        workspace.settings.current.hosts[area].reset();
    }
    workspace.broadcast_targets.erase(session);
    for (WorkspaceWindow& w : workspace.windows)
        forget_session(w.workspace, session);
}

bool workspace_window_active(const TerminalWorkspace& workspace) {
    return workspace.settings.current.enabled && !workspace.paused();
}

}  // namespace vorlinth_desktop
