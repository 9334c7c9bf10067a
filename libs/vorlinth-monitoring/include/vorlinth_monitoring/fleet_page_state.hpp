#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_bulk.hpp"
#include "vorlinth_monitoring/fleet_order.hpp"
#include "vorlinth_monitoring/fleet_table_rows.hpp"

namespace vorlinth_monitoring {

// What the naming row of the saved views is doing.
enum class NamingMode : std::uint8_t { SaveNew = 0, Rename = 1, Closed = 2 };

// The fleet table's scroll offset in points.
struct TableScroll {
    float x = 0;
    float y = 0;

    friend bool operator==(const TableScroll&, const TableScroll&) = default;
};

// The fleet page's own state, kept for the application's life: the view
// settings (saved with the preferences), the naming row, the focused server,
// the table's scroll, ticks and collapsed groups, the last bulk action's
// results and the row-order cache (none of these saved).
struct FleetPageState {
    vorlinth_desktop_prefs::ViewSettings views;
    NamingMode naming_mode = NamingMode::Closed;
    std::string naming_text;
    // An untranslated message; translated where it is shown.
    std::optional<std::string> naming_error;
    std::optional<vorlinth_domain::Uuid> focused_host;
    bool detail_open = false;
    // Whether the page's body was wide enough for the docked detail panel
    // in the frame before; unknown until the page is first drawn.
    std::optional<bool> wide_layout;
    TableScroll table_scroll;
    // The ticked hosts, in ascending order of their id bytes.
    std::set<vorlinth_domain::Uuid> selected_hosts;
    // The groups whose rows the grouped table hides.
    std::set<FleetGroupKey> collapsed_groups;
    // The outcome per host of the last bulk action, in the order tried.
    std::vector<BulkResult> bulk_results;
    RowOrderCache order;
};

}  // namespace vorlinth_monitoring
