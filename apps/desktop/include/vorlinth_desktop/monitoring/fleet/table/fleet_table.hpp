#pragma once

#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet page's table: our own widget on the toolkit's painter, since
// the toolkit has no table that pins columns on both sides.
namespace vorlinth_desktop {

class DesktopApp;

// The table of this frame for the rows the page lets through, in its
// order: the bulk bar while hosts are ticked, the header, the rows (grouped
// and collapsible when the presentation says so) with the check and host
// columns pinned left and the action column pinned right, and what the user
// did applied to the page state and the application.
void show_fleet_table(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow* const> rows);
// The same inside a frame: a border in the border colour, the surface
// colour, 8 points inside.
void show_framed_fleet_table(DesktopApp& app, ui_toolkit::Ui& ui,
                             std::span<const vorlinth_monitoring::FleetRow* const> rows);

// What a row's action control asked for, for the host: connect (its idle
// session again, else its live one or a new one) and open the rail on its
// monitoring page; start over the host's source; pause; continue and ask
// for the collection to be placed.
void run_fleet_row_action(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& host,
                          vorlinth_monitoring::RowAction action);

}  // namespace vorlinth_desktop
