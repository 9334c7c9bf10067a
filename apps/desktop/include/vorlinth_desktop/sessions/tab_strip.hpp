#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"

// The session tab strip: the items the tab bar built, in their order with
// each group gathered behind its chip, the drags of tabs, spaces and
// groups, the context menus and the "새 탭" button.
namespace vorlinth_desktop {

class DesktopApp;

// A session's caption: its host's name, or the local terminal's.
std::string session_title(const DesktopApp& app, std::size_t index);

// The logo of the system a host session's host runs, as detected or as
// stored; none for a local session or an unknown system.
std::optional<vorlinth_app_widgets::OsLogo> session_os_logo(const DesktopApp& app, std::size_t index);
// This machine's system, which local terminals (the administrator one too)
// show, by the same word a remote session's finding is kept under.
std::optional<vorlinth_app_widgets::OsLogo> local_os_logo();

// Whether two tabs are the same entry of the strip: sessions by index, host
// monitors by host, the others by kind.
bool same_tab(const DesktopTab& a, const DesktopTab& b);

// The top-level tabs in strip order: the vaults; the workspace when there
// are no spaces and it is current or the main window shows an open
// session; the SFTP tab, the monitor tabs, the serial tab, the sessions and
// the new-tab page that are open; each group's tabs gathered where its
// first tab stands.
std::vector<DesktopTab> visible_tabs(const DesktopApp& app);

// Where the strip scrolls so that the tab from `tab_left` to `tab_right`
// (relative to the strip's start) is in view in a strip `view` wide.
float reveal_offset(float offset, float tab_left, float tab_right, float view);

// What the strip is handed each frame besides the app.
struct TabStripInput {
    std::span<const TabItem> items;
    bool scroll_to_selected = false;
    const kestrune_ui_kit::Palette* palette = nullptr;
};

// The strip for one frame inside `ui`'s largest rectangle: the frame's
// request goes into `action`, the space chip under the pointer into
// `hovered_space`.
void tab_strip(DesktopApp& app, ui_toolkit::Ui& ui, const TabStripInput& input, TabActionSlot& action,
               std::optional<Uuid>& hovered_space);

// The tab bar's row: the strip, scrolled sideways, in at most
// `strip_width`; then, when `right_width` is above 0, the controls.
struct TabRowControls {
    float right_width = 0;
    bool overflow = false;
    std::optional<std::string> broadcast_label{};
};
void session_tabs_area(DesktopApp& app, ui_toolkit::Ui& ui, float strip_width, const TabStripInput& input,
                       const TabRowControls& controls, TabActionSlot& action, std::optional<Uuid>& hovered_space);

// A copy of the dragged tab under the pointer where it was grabbed
// (`grab`: the press point less the tab's corner), at 65 % on the tooltip
// layer "session-tab-drag-preview"; the preview's rectangle.
ui_toolkit::Rect tab_drag_preview(ui_toolkit::Ui& ui, const TabItem& item, ui_toolkit::Vec2 pointer,
                                  ui_toolkit::Vec2 grab, ui_toolkit::Rect tab_rect);

}  // namespace vorlinth_desktop
