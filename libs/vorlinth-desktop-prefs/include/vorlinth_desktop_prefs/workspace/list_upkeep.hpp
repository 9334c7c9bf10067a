#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/uuid.hpp"

// The small list operations that keep the stored workspace lists consistent.
// Every removal keeps the order of what remains.
namespace vorlinth_desktop_prefs::workspace {

using IdSet = std::unordered_set<Uuid>;

void remove_saved_configuration(std::vector<SavedLayout>& saved, const Uuid& id);
void remove_space(std::vector<Space>& spaces, const Uuid& id);

// Removes the entries whose id is nil or already in `seen`, adding the ids
// of those kept.
void dedupe_spaces(std::vector<Space>& spaces, IdSet& seen);
void dedupe_tab_groups(std::vector<TabGroup>& groups, IdSet& seen);
void dedupe_tabs(std::vector<TabRef>& tabs, IdSet& seen);
// The same for windows, except that a window with the nil id first gets a
// fresh random id (and is then kept unless that id was seen).
void dedupe_layout_windows(std::vector<Window>& windows, IdSet& seen);

// Removes the groups that no tab and no control group names.
void drop_orphan_tab_groups(std::vector<TabGroup>& groups, const std::vector<TabRef>& tabs,
                            const std::vector<ControlGroup>& control_groups);

// Keeps a control group only for the SFTP, serial or new-tab tab or the
// host-monitor tab of a host in `monitors`, only the first kept one of each
// tab (`seen` collects them), and only when its group exists.
void prune_screen_group_assignments(std::vector<ControlGroup>& control_groups, const std::vector<TabGroup>& groups,
                                    const std::vector<Uuid>& monitors, std::vector<Screen>& seen);

// Forgets the runtime states (anything with an `id`) of the closed windows.
template <class State>
void forget_closed_window_states(std::vector<State>& states, const IdSet& closed) {
    if (closed.empty()) return;
    std::erase_if(states, [&](const State& s) { return closed.contains(s.id); });
}

}  // namespace vorlinth_desktop_prefs::workspace
