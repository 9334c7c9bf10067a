#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Tabs the user gathered into groups; a group's tabs stand together in the
// strip where its first member would stand.
namespace vorlinth_desktop {

class DesktopApp;

struct TabGroups {
    // A session's group, by the session's id: it follows the session when
    // the tab moves.
    std::map<Uuid, Uuid> sessions;
    // The group of another tab (SFTP, serial, new tab, a host's monitor);
    // the vaults and the workspace never have one.
    std::vector<std::pair<DesktopTab, Uuid>> other_tabs;
};

// The tab's group, if it has one.
std::optional<Uuid> tab_group_of(const TabGroups& groups, const DesktopTab& tab,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The tabs in order, except that each group's tabs are moved together to
// where its first tab stands, keeping their order.
std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs, const TabGroups& groups,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The ids of the group's shown session tabs, in strip order; none when no
// session tab of the group is shown.
std::optional<std::vector<Uuid>> group_tab_sessions(const DesktopApp& app, const Uuid& group);

}  // namespace vorlinth_desktop
