#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/geometry.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Tabs the user gathered into groups; a group's tabs stand together in the
// strip where its first member would stand. The groups are the live
// desktop's: a session tab's through its tab record (by the session's id,
// so it follows the session when the tab moves), another tab's through the
// desktop's control groups, the first entry for its page deciding.
namespace vorlinth_desktop {

class DesktopApp;

// The tab's group, if it has one. The vaults and the workspace never have
// one, nor a session tab past the end of the session list.
std::optional<Uuid> tab_group_of(const DesktopTab& tab, const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions);
std::optional<Uuid> tab_group_of(const DesktopApp& app, const DesktopTab& tab);

// The stored key of a tab that joins a group through the control groups
// (monitor, SFTP, serial, new tab); none for the others.
std::optional<vorlinth_desktop_prefs::workspace::Screen> control_screen(const DesktopTab& tab);

// Keeps, in place and in order, the tabs of the group.
void retain_tabs_in_group(std::vector<DesktopTab>& tabs, const Uuid& group,
                          const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                          const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// Copies of the items whose tab belongs to the group, in order.
std::vector<TabItem> group_tab_items(std::span<const TabItem> items, const Uuid& group,
                                     const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                     const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// One chip per space, in space order, right after the first item (the
// vault tab): the space's name, its colour from the group colours, a close
// button and the workspace icon.
void insert_space_tabs(std::vector<TabItem>& items, std::span<const vorlinth_desktop_prefs::workspace::Space> spaces,
                       const kestrune_ui_kit::Palette& palette);

// The tabs in order, except that each group's tabs are moved together to
// where its first tab stands, keeping their order.
std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs,
                                          const vorlinth_desktop_prefs::workspace::Desktop& desktop,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions);

// The tab's group exists and is collapsed.
bool tab_in_collapsed_group(const DesktopApp& app, const DesktopTab& tab);

// Puts the session's tab into the group, or out of its group. A session
// without a tab record yet gets one first, from the live desktop.
void set_tab_group(DesktopApp& app, const Uuid& session, std::optional<Uuid> group);

// Flips the group's collapsed flag. Collapsing the group that holds the
// current page moves the page to the next shown tab on its right, else the
// nearest on its left, else the vaults.
void toggle_group_collapsed(DesktopApp& app, const Uuid& group);

// The group goes; its tabs leave it and stay open.
void remove_tab_group(DesktopApp& app, const Uuid& group);

// A new group (at most 64) named "그룹 N" in the interface language, N
// counting it among the groups, in the colour after the last one's (the
// count before it, modulo 6); none at the limit.
std::optional<Uuid> add_tab_group(DesktopApp& app);

// Puts a tab into a group (none: out of its group): a session tab through
// its record, another by its control-group entry.
void assign_tab_group(DesktopApp& app, const DesktopTab& tab, std::optional<Uuid> group);

// Where a session tab dragged along the strip lands: the first tab whose
// centre is right of the pointer takes its place (one less when the dragged
// tab stood before it), past the last the largest index. `rects` hold
// session indexes with their rectangles in drawing order.
struct TabDrop {
    bool moves = false;
    std::size_t target = 0;
};
TabDrop drop_index(std::span<const std::pair<std::size_t, ui_toolkit::Rect>> rects, std::size_t dragged,
                   float pointer_x);


}  // namespace vorlinth_desktop
