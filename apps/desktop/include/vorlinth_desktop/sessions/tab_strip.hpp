#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// A session's caption: its host's name, or the local terminal's.
std::string session_title(const DesktopApp& app, std::size_t index);

// The logo of the system a host session's host runs, as detected or as
// stored; none for a local session or an unknown system.
std::optional<vorlinth_app_widgets::OsLogo> session_os_logo(const DesktopApp& app, std::size_t index);

// Whether two tabs are the same entry of the strip: sessions by index, host
// monitors by host, the others by kind.
bool same_tab(const DesktopTab& a, const DesktopTab& b);

// The strip's tabs in order: the vaults, then the SFTP, serial, session and
// new-tab entries that are open.
std::vector<DesktopTab> visible_tabs(const DesktopApp& app);

// Where the strip scrolls so that the tab from `tab_left` to `tab_right`
// (relative to the strip's start) is in view in a strip `view` wide.
float reveal_offset(float offset, float tab_left, float tab_right, float view);

// The contents of the "tabs" panel: one tab per visible entry, scrolled
// sideways when they do not fit; a newly selected tab is scrolled into view.
void session_tab_strip(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect area);

}  // namespace vorlinth_desktop
