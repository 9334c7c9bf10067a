#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The desktop tab bar, the content of the "tabs" panel: it keeps the groups
// tidy, turns the open pages, spaces and sessions into the strip's items,
// measures the row, runs the strip and carries out the frame's request.
namespace vorlinth_desktop {

class DesktopApp;

// One frame of the bar.
void desktop_tab_bar(DesktopApp& app, ui_toolkit::Ui& ui);

// The strip's items: one per visible tab, then the space chips after the
// vault tab. `now` decides which sessions are receiving output.
std::vector<TabItem> tab_bar_items(const DesktopApp& app, const kestrune_ui_kit::Palette& palette,
                                   vorlinth_sessions::TerminalSession::Clock::time_point now);

// The groups' upkeep of each frame: a pending "new tab in this group" takes
// the newest session (or is forgotten once the new-tab page is left), and a
// group that held tabs and has none left goes.
void tidy_tab_groups(DesktopApp& app);

// What the row holds at `available` width: the width the strip may use,
// the right-hand area's, whether the tabs overflow and the broadcast label.
struct TabBarMeasure {
    float strip_width = 0;
    float right_width = 0;
    bool overflow = false;
    std::optional<std::string> broadcast_label{};
};
TabBarMeasure measure_tab_bar(const DesktopApp& app, ui_toolkit::Ui& ui, const std::vector<TabItem>& items,
                              float available);

// Carries out the frame's request.
void carry_out_tab_action(DesktopApp& app, ui_toolkit::Ui& ui, const TabStripAction& action);

// Shows the new-tab page afresh.
void open_new_tab_page(DesktopApp& app);

// Closes every tab of the group: its monitor, SFTP, serial and new-tab
// tabs at once, its sessions after the confirmation the preferences want.
void close_tab_group(DesktopApp& app, const Uuid& group);

// Closes every session but the one at `index`, after the confirmation the
// preferences want; nothing while another waits.
void close_other_sessions(DesktopApp& app, std::size_t index);

// A local terminal as the current tab; its index, none when it failed.
std::optional<std::size_t> open_local_terminal_tab(DesktopApp& app, ui_toolkit::Ui& ui);

// Shows the space whose area shows the session and brings its window (the
// main one or an extra one) to the front.
void reveal_tab(DesktopApp& app, const Uuid& session);

// A tab drag that ended anywhere but on a workspace area: the page and
// space it started from come back. Then the drag is forgotten.
void end_tab_drag(DesktopApp& app);
// A drag dropped on an area: forgotten where it went.
void forget_tab_drag(DesktopApp& app);

}  // namespace vorlinth_desktop
