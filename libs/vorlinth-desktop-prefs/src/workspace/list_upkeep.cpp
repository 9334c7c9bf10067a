/*
 * Keeps the lists of a desktop and its layouts consistent: it removes entries by id, drops
 * duplicates, and prunes links between screens, tabs and groups. Lists are changed in place and
 * the surviving entries keep their order. The sets and lists of seen values belong to the caller
 * and are added to, not cleared, so they must be emptied before an unrelated list is checked.
 * Screen assignments should be pruned before orphaned groups are dropped, because an assignment
 * counts as a member.
 */
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"

namespace vorlinth_desktop_prefs::workspace {

namespace {

template <class T>
void drop_nil_and_seen(std::vector<T>& list, IdSet& seen) {
    seen.reserve(seen.size() + list.size());
    // The first entry with an id stays and later ones go. The nil test comes first, so a nil id
    // never enters the set.
    std::erase_if(list, [&](const T& item) { return item.id.is_nil() || !seen.insert(item.id).second; });
}

// Decides which kinds of screen may carry a group of their own. A monitor qualifies only while its
// id is in the given list, so closing it also ends its assignment at the next pruning.
bool screen_may_have_group(const Screen& screen, const std::vector<Uuid>& monitors) {
    switch (screen.kind) {
        case Screen::Kind::Sftp:
        case Screen::Kind::Serial:
        case Screen::Kind::NewTab:
            return true;
        case Screen::Kind::Monitor:
            return std::ranges::find(monitors, screen.id) != monitors.end();
        case Screen::Kind::Vault:
        case Screen::Kind::Terminal:
        case Screen::Kind::Workspace:
            return false;
    }
    return false;
}

}  // namespace

void remove_saved_configuration(std::vector<SavedLayout>& saved, const Uuid& id) {
    std::erase_if(saved, [&](const SavedLayout& s) { return s.id == id; });
}

void remove_space(std::vector<Space>& spaces, const Uuid& id) {
    std::erase_if(spaces, [&](const Space& s) { return s.id == id; });
}

void dedupe_spaces(std::vector<Space>& spaces, IdSet& seen) {
    drop_nil_and_seen(spaces, seen);
}

void dedupe_tab_groups(std::vector<TabGroup>& groups, IdSet& seen) {
    drop_nil_and_seen(groups, seen);
}

void dedupe_tabs(std::vector<TabRef>& tabs, IdSet& seen) {
    drop_nil_and_seen(tabs, seen);
}

// Windows with a nil id get a new one instead of being dropped as in the other lists. This has to
// happen before the duplicate check, which would remove them.
void dedupe_layout_windows(std::vector<Window>& windows, IdSet& seen) {
    for (Window& window : windows)
        if (window.id.is_nil()) window.id = Uuid::new_v4();
    drop_nil_and_seen(windows, seen);
}

// A group stays if at least one tab or one control entry names it. Groups with neither are
// removed, so both lists should already be free of stale links.
void drop_orphan_tab_groups(std::vector<TabGroup>& groups, const std::vector<TabRef>& tabs,
                            const std::vector<ControlGroup>& control_groups) {
    std::erase_if(groups, [&](const TabGroup& group) {
        const bool has_tab = std::ranges::any_of(tabs, [&](const TabRef& t) { return t.group == group.id; });
        const bool has_control =
            std::ranges::any_of(control_groups, [&](const ControlGroup& g) { return g.group == group.id; });
        return !has_tab && !has_control;
    });
}

// Leaves at most one entry per screen, and only for screens that may have a group and groups that
// exist.
void prune_screen_group_assignments(std::vector<ControlGroup>& control_groups, const std::vector<TabGroup>& groups,
                                    const std::vector<Uuid>& monitors, std::vector<Screen>& seen) {
    std::erase_if(control_groups, [&](const ControlGroup& entry) {
        if (!screen_may_have_group(entry.screen, monitors)) return true;
        if (std::ranges::find(seen, entry.screen) != seen.end()) return true;
        if (std::ranges::none_of(groups, [&](const TabGroup& g) { return g.id == entry.group; })) return true;
        // Recorded only once all checks have passed, so a refused entry does not block a later
        // one. If a screen is listed first with an unknown group and then with a known one, the
        // second is kept.
        seen.push_back(entry.screen);
        return false;
    });
}

}  // namespace vorlinth_desktop_prefs::workspace
