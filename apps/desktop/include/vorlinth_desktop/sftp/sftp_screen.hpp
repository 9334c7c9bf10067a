#pragma once

#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"

// The SFTP page: the header, and the local and remote panes side by side
// on a wide window or behind two tabs on a narrow one. Drawing only
// collects what was asked; the actions run once everything is drawn.
namespace vorlinth_desktop {

class DesktopApp;

// From this window width on, both panes are shown at once.
inline constexpr float kSftpSplitFromWidth = 860;
inline bool sftp_split_mode(float window_width) { return window_width >= kSftpSplitFromWidth; }

// The divider's fraction as laid out: 0.25 to 0.75, 0.5 for a value that
// is not a finite number.
float sftp_split_fraction(float stored);

// The sort kept by a pane for a table column: name, size, kind, modified.
SftpSortColumn sftp_sort_of_column(std::size_t column);
// The table column that shows a pane's sort.
std::size_t sftp_column_of_sort(SftpSortColumn sort);

void sftp_screen(ui_toolkit::Ui& ui, DesktopApp& app);

// The frame's grant of the page's request for the keyboard: while the SFTP
// tab is current and no dialog is open, the focused widget gives the focus
// up and the page's lists have the keyboard. A request is dropped when
// another page is current; it waits while a dialog or a menu is open.
void take_sftp_focus_request(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
