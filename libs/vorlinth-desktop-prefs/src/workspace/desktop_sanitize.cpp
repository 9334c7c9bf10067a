// The repair every desktop passes when it is read, so that what the tab
// strip keeps, stores and restores holds the same invariants.
#include <algorithm>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop_prefs::workspace {

namespace {

template <class T>
void keep_first(std::vector<T>& list, std::size_t limit) {
    if (list.size() > limit) list.erase(list.begin() + static_cast<std::ptrdiff_t>(limit), list.end());
}

IdSet ids_of(const auto& list) {
    IdSet ids;
    ids.reserve(list.size());
    for (const auto& item : list)
        ids.insert(item.id);
    return ids;
}

bool window_in(const WorkspaceLayout& layout, const Uuid& id) {
    return std::ranges::any_of(layout.windows, [&](const Window& w) { return w.id == id; });
}

}  // namespace

std::string clean_name(std::string_view name, std::string_view fallback) {
    std::string kept;
    kept.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const vorlinth_domain::Utf8Step step = vorlinth_domain::next_utf8(name, pos);
        if (!step.valid || !vorlinth_domain::is_control(step.scalar)) kept.append(name.substr(pos, step.length));
        pos += step.length;
    }
    // Trimmed again after the cut, so that a second repair changes nothing.
    std::string_view text = vorlinth_domain::trim_ws(kept);
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < kMaxNameChars; ++count)
        end += vorlinth_domain::next_utf8(text, end).length;
    text = vorlinth_domain::trim_ws(text.substr(0, end));
    return std::string(text.empty() ? fallback : text);
}

void Desktop::sanitize() {
    IdSet seen;
    dedupe_spaces(spaces, seen);
    keep_first(spaces, kMaxSpaces);
    seen.clear();
    dedupe_tabs(tabs, seen);
    keep_first(tabs, kMaxTabs);
    seen.clear();
    dedupe_tab_groups(groups, seen);
    keep_first(groups, kMaxTabGroups);
    for (TabGroup& group : groups) {
        group.name = clean_name(group.name, "Group");
        group.color %= kColorCount;
    }

    const IdSet group_ids = ids_of(groups);
    for (TabRef& tab : tabs)
        if (tab.group && !group_ids.contains(*tab.group)) tab.group.reset();
    // The control groups are pruned before membership is counted: a group
    // whose only member was a pruned entry would otherwise stay without
    // members here and vanish at the next repair, so a stored desktop would
    // not read back as it was written.
    std::vector<Screen> seen_screens;
    prune_screen_group_assignments(control_groups, groups, monitors, seen_screens);
    drop_orphan_tab_groups(groups, tabs, control_groups);

    const IdSet tab_ids = ids_of(tabs);
    IdSet placed;
    placed.reserve(tab_ids.size());
    // A tab stands in one area of the whole desktop at most: the first.
    const auto place = [&](std::optional<Uuid>& slot) {
        if (slot && (!tab_ids.contains(*slot) || !placed.insert(*slot).second)) slot.reset();
    };
    for (Space& space : spaces) {
        space.name = clean_name(space.name, "Workspace");
        space.color %= kColorCount;
        space.layout.sanitize();
        std::erase_if(space.windows, [&](const SpaceWindow& w) { return !window_in(space.layout, w.id); });
        for (auto& slot : space.tabs)
            place(slot);
        for (SpaceWindow& window : space.windows)
            for (auto& slot : window.tabs)
                place(slot);
    }

    seen.clear();
    std::erase_if(monitors, [&](const Uuid& host) { return !seen.insert(host).second; });
}

}  // namespace vorlinth_desktop_prefs::workspace
