#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_order.hpp"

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
// the table's scroll and the row-order cache (neither saved).
struct FleetPageState {
    vorlinth_desktop_prefs::ViewSettings views;
    NamingMode naming_mode = NamingMode::Closed;
    std::string naming_text;
    // An untranslated message; translated where it is shown.
    std::optional<std::string> naming_error;
    std::optional<vorlinth_domain::Uuid> focused_host;
    bool detail_open = false;
    TableScroll table_scroll;
    RowOrderCache order;
};

}  // namespace vorlinth_monitoring
