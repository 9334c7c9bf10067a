/*
 * Builds the tab and window records of a snapshot from what is open now, taking from the earlier
 * records only what the live state lacks: tab groups and windows since closed.
 */
#include "vorlinth_workspace/snapshot_records.hpp"

#include <algorithm>

namespace vorlinth_workspace {

namespace ws = vorlinth_desktop_prefs::workspace;

std::vector<ws::TabRef> session_tabs(std::span<const ws::TabRef> sessions, std::span<const ws::TabRef> previous) {
    std::vector<ws::TabRef> tabs;
    tabs.reserve(sessions.size());
    for (const ws::TabRef& session : sessions) {
        ws::TabRef& tab = tabs.emplace_back(ws::TabRef{.id = session.id, .content = session.content, .group = {}});
        const auto before = std::ranges::find(previous, session.id, &ws::TabRef::id);
        // A session not recorded before stays without a group.
        if (before != previous.end()) tab.group = before->group;
    }
    return tabs;
}

void keep_closed_window_records(std::vector<ws::SpaceWindow>& fresh, std::span<const ws::SpaceWindow> old) {
    // Counted before anything is appended, so old records are compared with the open windows only.
    // The iterators are taken anew each round because appending can move the vector's storage.
    const std::size_t open = fresh.size();
    for (const ws::SpaceWindow& record : old) {
        const auto first_open = fresh.begin();
        const auto last_open = fresh.begin() + static_cast<std::ptrdiff_t>(open);
        if (std::find_if(first_open, last_open, [&](const ws::SpaceWindow& w) { return w.id == record.id; }) ==
            last_open)
            fresh.push_back(record);
    }
}

}  // namespace vorlinth_workspace
