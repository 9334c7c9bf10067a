#pragma once

#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The cells of the fleet table. Each draws into the area the table laid
// out and reports what the user did; the table makes every change that
// follows.
namespace vorlinth_desktop {

// A 16 x 16 point check box; a click or keyboard activation flips `value`
// and marks the response changed. The label is only its accessible name.
// A true value draws the tick even when `indeterminate` is set.
ui_toolkit::Response fleet_check_box(ui_toolkit::Ui& ui, bool& value, bool indeterminate, std::string_view label);

// The host's name in the strong text colour and, when more than 24 points
// remain, its address in the muted colour; returns the name's response
// (click, double click, focus), which the table acts on.
ui_toolkit::Response fleet_host_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row);

// The cell of any data column other than the host column.
void fleet_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row, vorlinth_desktop_prefs::Column column);

// The row's one action control by its status; the action only in the frame
// it was clicked.
std::optional<vorlinth_monitoring::RowAction> row_action_button(ui_toolkit::Ui& ui,
                                                                const vorlinth_monitoring::FleetRow& row);

// The paragraph under the rows when no listed host is connected.
void connect_hint(ui_toolkit::Ui& ui, ui_toolkit::Color colour);

}  // namespace vorlinth_desktop
