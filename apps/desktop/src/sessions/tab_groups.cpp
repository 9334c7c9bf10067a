#include "vorlinth_desktop/sessions/tab_groups.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"

namespace vorlinth_desktop {

std::optional<Uuid> tab_group_of(const TabGroups& groups, const DesktopTab& tab,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    if (tab.is<DesktopTab::Vaults>() || tab.is<DesktopTab::Workspace>()) return std::nullopt;
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        if (session->index >= sessions.size()) return std::nullopt;
        const auto found = groups.sessions.find(sessions[session->index].session_id);
        return found == groups.sessions.end() ? std::nullopt : std::optional(found->second);
    }
    for (const auto& [grouped, group] : groups.other_tabs)
        if (same_tab(grouped, tab)) return group;
    return std::nullopt;
}

std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs, const TabGroups& groups,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<std::optional<Uuid>> group_of;
    group_of.reserve(tabs.size());
    for (const auto& tab : tabs)
        group_of.push_back(tab_group_of(groups, tab, sessions));
    std::vector<DesktopTab> gathered;
    gathered.reserve(tabs.size());
    std::vector<Uuid> placed;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!group_of[i]) {
            gathered.push_back(tabs[i]);
            continue;
        }
        if (std::ranges::find(placed, *group_of[i]) != placed.end()) continue;
        placed.push_back(*group_of[i]);
        for (std::size_t j = i; j < tabs.size(); ++j)
            if (group_of[j] == group_of[i]) gathered.push_back(tabs[j]);
    }
    return gathered;
}

std::optional<std::vector<Uuid>> group_tab_sessions(const DesktopApp& app, const Uuid& group) {
    const auto& sessions = app.session_registry.sessions;
    std::vector<Uuid> ids;
    for (const auto& tab : visible_tabs(app)) {
        const auto* session = std::get_if<DesktopTab::Session>(&tab.value);
        if (session && tab_group_of(app.tab_groups, tab, sessions) == group)
            ids.push_back(sessions[session->index].session_id);
    }
    if (ids.empty()) return std::nullopt;
    return ids;
}

}  // namespace vorlinth_desktop
