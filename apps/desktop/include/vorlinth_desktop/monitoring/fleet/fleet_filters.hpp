#pragma once

#include <optional>
#include <span>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet toolbar's trailing buttons (refresh, view, filter) and the
// filter popup behind the last one.
namespace vorlinth_desktop {

class DesktopApp;

// The live preference fields the filter controls write.
struct FleetFilterFields {
    std::optional<vorlinth_domain::Uuid>& group;
    std::string& tag;
    std::string& os;
    std::optional<vorlinth_desktop_prefs::Status>& status;
    bool& attention_only;
    vorlinth_desktop_prefs::Sort& sort;
    bool& descending;
};

// Filter, view and refresh, `button_size` square, ending at the right edge
// of the region's row: refresh rightmost. Each popup opens under its
// button; `rows` are every row of the frame.
void fleet_toolbar_actions(DesktopApp& app, ui_toolkit::Ui& ui, float button_size,
                           std::span<const vorlinth_monitoring::FleetRow> rows);

// The group, tag and OS boxes, the attention switch, the sort box, the
// descending switch and the status menu, each written straight into
// `fields`; laid out left to right, wrapping at the region's width.
void fleet_filter_panel(ui_toolkit::Ui& ui, const FleetFilterFields& fields,
                        std::span<const vorlinth_domain::Group> groups,
                        std::span<const vorlinth_monitoring::FleetRow> rows);

// The panel over the app's live preferences and host groups, spanning the
// available width, at least 34 points high.
void fleet_filter_popup(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows);

}  // namespace vorlinth_desktop
