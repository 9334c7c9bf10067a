#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

// What the tab strip draws and what it hands back: one item per tab, built
// by the tab bar each frame, and at most one request per frame, carried out
// by the tab bar once the strip is drawn.
namespace vorlinth_desktop {

// One tab of the strip. The face is what the tab painter draws; `tab` is
// the page it stands for, and a space chip (a workspace tab standing for
// one space) carries the space's id.
struct TabItem {
    vorlinth_app_widgets::TabFace face{};
    // For a session shown in an area of a space: the space and the area.
    std::optional<std::string> workspace_label{};
    DesktopTab tab{};
    std::optional<Uuid> space_id{};
};

namespace tab_action {
struct AddWorkspace {};
struct MoveSpace {
    std::size_t from = 0;
    std::size_t to = 0;
};
struct SwitchSpace {
    Uuid space;
};
struct CloseSpace {
    Uuid space;
};
struct DetachFromWorkspace {
    Uuid session;
};
struct CloseMonitor {
    Uuid host;
};
struct Select {
    DesktopTab tab;
};
struct RequestCloseSession {
    std::size_t index = 0;
};
struct CloseOtherSessions {
    std::size_t index = 0;
};
struct DuplicateSession {
    std::size_t index = 0;
};
struct ReconnectSession {
    std::size_t index = 0;
};
struct MoveSession {
    std::size_t from = 0;
    std::size_t to = 0;
};
struct DetachToWindow {
    std::size_t index = 0;
};
struct CloseSerial {};
struct CloseSftp {};
struct CloseNewTab {};
struct OpenNewTab {};
struct ToggleBroadcastAll {};
struct ClearSplit {};
struct SplitWith {
    std::size_t index = 0;
};
struct SplitWithNewLocal {};
struct ReorderSessions {
    std::vector<Uuid> sessions;
};
struct RevealInWorkspace {
    Uuid session;
};
struct StopBroadcast {};
}  // namespace tab_action

// In the order of their codes, 0 to 23.
using TabStripAction =
    std::variant<tab_action::AddWorkspace, tab_action::MoveSpace, tab_action::SwitchSpace, tab_action::CloseSpace,
                 tab_action::DetachFromWorkspace, tab_action::CloseMonitor, tab_action::Select,
                 tab_action::RequestCloseSession, tab_action::CloseOtherSessions, tab_action::DuplicateSession,
                 tab_action::ReconnectSession, tab_action::MoveSession, tab_action::DetachToWindow,
                 tab_action::CloseSerial, tab_action::CloseSftp, tab_action::CloseNewTab, tab_action::OpenNewTab,
                 tab_action::ToggleBroadcastAll, tab_action::ClearSplit, tab_action::SplitWith,
                 tab_action::SplitWithNewLocal, tab_action::ReorderSessions, tab_action::RevealInWorkspace,
                 tab_action::StopBroadcast>;

// The frame's request; a later one in the same frame replaces an earlier.
using TabActionSlot = std::optional<TabStripAction>;

// The six colours of tab groups and spaces, from the palette: the accent,
// green, amber, red, gold and slate. An index picks one modulo 6.
ui_toolkit::Color tab_group_colour(const kestrune_ui_kit::Palette& palette, std::uint8_t index);

// Dark text (#10141A) on a fill whose luminance (0.299 R + 0.587 G +
// 0.114 B) is above 150, white on the others.
ui_toolkit::Color group_chip_text_colour(ui_toolkit::Color fill);

}  // namespace vorlinth_desktop

namespace vorlinth_desktop {

// A tab dragged along the strip: a session's or a host monitor's, with the
// page and the space shown when it started, given back when the drag ends
// anywhere but on a workspace area; and the space a drag over its chip
// switched to.
struct TabDragState {
    std::optional<Uuid> session{};
    std::optional<Uuid> host{};
    std::optional<DesktopTab> remembered_tab{};
    std::optional<Uuid> remembered_space{};
    std::optional<Uuid> switched_space{};
    // Escape ended the drag while the button is still held.
    bool cancelled = false;

    bool active() const { return session.has_value() || host.has_value(); }
};

// "이 그룹에 새 탭": the group the next session opened joins, and how many
// sessions were open when it was asked for.
struct PendingGroupTab {
    Uuid group;
    std::size_t sessions = 0;
};

// What the tab bar keeps between frames; nothing of it is stored.
struct TabBarState {
    // The current tab as of the previous frame: a change scrolls to it.
    std::optional<DesktopTab> last_page{};
    // Groups seen holding a tab: they go once they are empty.
    std::vector<Uuid> grouped_once{};
    std::optional<PendingGroupTab> pending_group_tab{};
    // The group whose naming popup is open.
    std::optional<Uuid> naming_group{};
    TabDragState drag{};
};

}  // namespace vorlinth_desktop
