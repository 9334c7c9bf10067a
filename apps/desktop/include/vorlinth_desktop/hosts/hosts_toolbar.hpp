#pragma once

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

// The hosts screen's toolbar at the right of its header: the "새 호스트"
// split button with its menu of other ways to add hosts, refresh, the card
// and list switch and the sort button with its menu.
namespace vorlinth_desktop {

class DesktopApp;

// The toolbar in the header's `row`, its items laid from the right edge
// leftwards, vertically centred. An item that would reach left of `floor`
// (the title's end and its gap) is left out with every item after it, and
// its menu closes. The left edge of the last item drawn (the row's right
// edge when none is) is the result: the title block ends before it.
float hosts_toolbar(ui_toolkit::Ui& row, DesktopApp& app, float floor);

// The split button at `rect`: the main part opens the new-host dialog in
// the open group over the form as it stands; the arrow part opens and
// closes the menu "new-host-split" below the whole button.
void new_host_split_button(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect rect);

// The split button's size for a label of that size: the label, 48 points
// for the icon and margins and 22 for the arrow; at least 34 high.
ui_toolkit::Vec2 new_host_split_size(ui_toolkit::Vec2 label);

// The split menu's body: a new group, the known_hosts import (from an
// empty path), and the import and export of host lists (every host).
void new_item_menu(ui_toolkit::Ui& ui, DesktopApp& app);

// The sort menu's body: one ticked row per order; a click writes it at
// once, so the rows after it already show the new tick. The rows are
// labelled as the app menu's sort rows (`host_sort_menu_label`).
void host_sort_menu(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::HostSort& sort);

// "전체 연결" of a group card's menu, disabled for a group without hosts.
ui_toolkit::Response connect_all_entry(ui_toolkit::Ui& ui, bool has_hosts);

}  // namespace vorlinth_desktop
