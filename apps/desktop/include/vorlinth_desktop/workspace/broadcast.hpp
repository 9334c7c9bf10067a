#pragma once

#include <unordered_set>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The workspace broadcast: the terminals of a workspace's areas that take
// what is typed into any one of them, picked one by one in the popup under
// the workspace's "브로드캐스트" button, and its on/off switch.
namespace vorlinth_desktop {

class DesktopApp;

// Keeps only the targets that sit in one of the workspace's nine areas and
// whose session is connected; with none left the broadcast is off. The
// extra windows' workspaces are pruned the same way. A target that
// disconnects is gone for good: reconnected, it waits to be ticked again.
void prune_broadcast_targets(TerminalWorkspace& workspace,
                             const std::vector<vorlinth_sessions::TerminalSession>& sessions);
// Every live workspace of the app, whatever is drawn: the current one, the
// parked spaces', and their extra windows'.
void prune_workspace_broadcasts(DesktopApp& app);

// The popup's content: the header with the switch, the rule in words, and
// a tick box per connected session placed in the workspace's areas.
void broadcast_target_popup(ui_toolkit::Ui& ui, const std::vector<vorlinth_sessions::TerminalSession>& sessions,
                            bool& broadcast, std::unordered_set<Uuid>& targets,
                            const workspace_records::TabSlots& slots);
// The popup's first row: its title and the switch, which can be turned on
// only once a target is ticked.
void broadcast_popup_header(ui_toolkit::Ui& ui, bool& broadcast, const std::unordered_set<Uuid>& targets);
// The kit's switch bound to `broadcast` and the label "활성".
ui_toolkit::Response broadcast_switch_row(ui_toolkit::Ui& ui, bool enabled, bool& broadcast);
// Runs `broadcast_switch_row` in a child UI, enabled only while `targets`
// holds one.
void broadcast_switch_scope(ui_toolkit::Ui& ui, bool& broadcast, const std::unordered_set<Uuid>& targets);

}  // namespace vorlinth_desktop
