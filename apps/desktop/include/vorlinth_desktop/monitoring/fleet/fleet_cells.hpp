#pragma once

#include <optional>
#include <span>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet views' shared cells: the status cell, the percentage cell, the
// sort captions and the summary chips.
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

}  // namespace vorlinth_desktop
