#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet table's rows and columns as decided before anything is drawn.
namespace vorlinth_monitoring {

// A row's group; the absence of a group is a key of its own.
using FleetGroupKey = std::optional<vorlinth_domain::Uuid>;

struct FleetGroupRow {
    std::string caption;
    std::size_t members = 0;
    FleetGroupKey key;
};
using FleetDisplayRow = std::variant<FleetGroupRow, const FleetRow*>;

// Ungrouped: the rows as given. Grouped: one group row per key (keys with a
// group first, then by lower-cased caption, then by id bytes), each
// followed by its rows in list order unless the key is collapsed.
std::vector<FleetDisplayRow> build_display_rows(std::span<const FleetRow* const> rows, bool grouped,
                                                const std::set<FleetGroupKey>& collapsed);

// The data columns shown: the visible ones, without Group while grouped.
std::vector<vorlinth_desktop_prefs::ColumnPref> visible_table_columns(
    const vorlinth_desktop_prefs::Presentation& presentation);

// Select-all: when every given host is ticked already (and some are), all
// of them are unticked; otherwise all are ticked. Hosts of collapsed groups
// count as given.
void toggle_select_all(std::set<vorlinth_domain::Uuid>& selected, std::span<const FleetRow* const> rows);

}  // namespace vorlinth_monitoring
