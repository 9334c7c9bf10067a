#pragma once

#include <memory>
#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_monitoring/fleet_bulk.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"
#include "vorlinth_sessions/gui_context.hpp"

// The fleet table's bulk actions over the ticked hosts and their results.
namespace vorlinth_desktop {

class DesktopApp;

// "{0}개 선택", the start, pause and stop buttons and "선택 해제", in one
// row; the table draws it while hosts are ticked.
void fleet_bulk_bar(DesktopApp& app, ui_toolkit::Ui& ui);

// Tries the action on every ticked host in ascending id order and records
// one result per host in `bulk_results`, replacing the last action's; the
// selection stays as it is.
void run_bulk_action(DesktopApp& app, vorlinth_monitoring::BulkAction action,
                     const std::shared_ptr<vorlinth_sessions::GuiContext>& ui);

// One wrapped line per result: the host's name (of the first row with its
// id, else "—"), applied or excluded, the reason.
void bulk_result_list(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::BulkResult> results,
                      std::span<const vorlinth_monitoring::FleetRow> rows);
// The section the fleet page shows while there are results: closed at
// first, its header "적용: <applied> / <all>", the list inside.
void bulk_result_section(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::BulkResult> results,
                         std::span<const vorlinth_monitoring::FleetRow> rows);

}  // namespace vorlinth_desktop
