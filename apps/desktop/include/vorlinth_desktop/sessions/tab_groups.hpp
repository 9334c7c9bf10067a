#pragma once

#include <optional>
#include <vector>

#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Tabs the user gathered into groups; a group's tabs stand together in the
// strip where its first member would stand. The groups are the live
// desktop's: a session tab's through its tab record (by the session's id,
// so it follows the session when the tab moves), another tab's through the
// desktop's control groups.
namespace vorlinth_desktop {

class DesktopApp;

// The tab's group, if it has one. The vaults and the workspace never have
// one.
std::optional<Uuid> tab_group_of(const vorlinth_desktop_prefs::workspace::Desktop& desktop, const DesktopTab& tab,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The tabs in order, except that each group's tabs are moved together to
// where its first tab stands, keeping their order.
std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs,
                                          const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The ids of the group's shown session tabs, in strip order; none when no
// session tab of the group is shown.
std::optional<std::vector<Uuid>> group_tab_sessions(const DesktopApp& app, const Uuid& group);

}  // namespace vorlinth_desktop
