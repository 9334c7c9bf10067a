#include "vorlinth_desktop/sessions/tab_groups.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"

namespace vorlinth_desktop {

namespace {

// The stored form of a tab that has a control group; none for the others.
std::optional<vorlinth_desktop_prefs::workspace::Screen> control_screen(const DesktopTab& tab) {
    using Screen = vorlinth_desktop_prefs::workspace::Screen;
    if (tab.is<DesktopTab::Sftp>()) return Screen{Screen::Kind::Sftp, {}};
    if (tab.is<DesktopTab::Serial>()) return Screen{Screen::Kind::Serial, {}};
    if (tab.is<DesktopTab::NewTab>()) return Screen{Screen::Kind::NewTab, {}};
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab.value))
        return Screen{Screen::Kind::Monitor, monitor->host};
    return std::nullopt;
}

}  // namespace

std::optional<Uuid> tab_group_of(const vorlinth_desktop_prefs::workspace::Desktop& desktop, const DesktopTab& tab,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        if (session->index >= sessions.size()) return std::nullopt;
        const auto found =
            std::ranges::find(desktop.tabs, sessions[session->index].session_id, &vorlinth_desktop_prefs::workspace::TabRef::id);
        return found == desktop.tabs.end() ? std::nullopt : found->group;
    }
    const auto screen = control_screen(tab);
    if (!screen) return std::nullopt;
    for (const auto& grouped : desktop.control_groups)
        if (grouped.screen == *screen) return grouped.group;
    return std::nullopt;
}

std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs,
                                          const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<std::optional<Uuid>> group_of;
    group_of.reserve(tabs.size());
    for (const auto& tab : tabs)
        group_of.push_back(tab_group_of(desktop, tab, sessions));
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
        if (session && tab_group_of(app.desktop, tab, sessions) == group)
            ids.push_back(sessions[session->index].session_id);
    }
    if (ids.empty()) return std::nullopt;
    return ids;
}

}  // namespace vorlinth_desktop
