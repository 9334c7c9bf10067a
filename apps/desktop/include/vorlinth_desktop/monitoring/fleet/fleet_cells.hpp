#pragma once

#include <optional>
#include <span>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet views' shared cells: the status cell, the percentage cell, the
// sort captions, the summary chips and the toolbar row that holds them.
namespace vorlinth_desktop {

// The caption of a sort key; "CPU" and "RAM" as they stand, the others
// translated.
std::string sort_caption(vorlinth_desktop_prefs::Sort sort);

// A 7-point dot and the row's status text in its colour, the reasons as
// hover text; 16 points high.
void fleet_status_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row);

// The value with one decimal (amber when `warning`, else muted) and, with
// a value, a 3-point bar under it; at most 110 points wide.
void percent_bar_cell(ui_toolkit::Ui& ui, std::optional<double> percent, bool warning);

// The four chips, counted over every row of the frame; a click sets the
// status filter and the attention switch of `query`.
void fleet_summary_chips(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows,
                         vorlinth_desktop_prefs::MonitorConsole& query);
// The same chips left to right across the available width, wrapping to a
// new line where the next chip would not fit: the page's own summary row
// when its body is narrower than the toolbar needs for them.
void fleet_wrapped_summary_chips(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows,
                                 vorlinth_desktop_prefs::MonitorConsole& query);

// The docked toolbar's main row: the search field ("검색") of 80 to 240
// points and, from a toolbar width of 720 points, the chips after it. The
// caller lays the trailing controls into the rest of the row.
void fleet_toolbar_row(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::MonitorConsole& query, float toolbar_width,
                       float row_height, std::span<const vorlinth_monitoring::FleetRow> rows);

}  // namespace vorlinth_desktop
