/*
 * Prepares what the fleet table displays: a flat or grouped list of rows, the columns to draw, and
 * the effect of the select-all box. Grouping makes one pass to collect and count groups, sorts
 * them, then emits each header followed by its members.
 */
#include "vorlinth_monitoring/fleet_table_rows.hpp"

#include <algorithm>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_monitoring {

std::vector<FleetDisplayRow> build_display_rows(std::span<const FleetRow* const> rows, bool grouped,
                                                const std::set<FleetGroupKey>& collapsed) {
    std::vector<FleetDisplayRow> out;
    if (!grouped) {
        out.assign(rows.begin(), rows.end());
        return out;
    }
    struct Group {
        FleetGroupRow row;
        std::string lower;
    };
    std::vector<Group> groups;
    for (const FleetRow* row : rows) {
        auto found = std::ranges::find_if(groups, [&](const Group& g) { return g.row.key == row->group; });
        if (found == groups.end()) {
            // Groups are matched by key, not name; the caption comes from the first row seen with
            // that key.
            groups.push_back({{row->group_name, 0, row->group}, vorlinth_domain::unicode_lower(row->group_name)});
            found = groups.end() - 1;
        }
        ++found->row.members;
    }
    std::ranges::stable_sort(groups, [](const Group& a, const Group& b) {
        // Rows without a group come last. The key settles equal names, so two groups called the
        // same keep a fixed order.
        if (a.row.key.has_value() != b.row.key.has_value()) return a.row.key.has_value();
        if (a.lower != b.lower) return a.lower < b.lower;
        return a.row.key < b.row.key;
    });
    for (const Group& group : groups) {
        out.emplace_back(group.row);
        // The header is already in the list, so a collapsed group stays visible with its full
        // member count.
        if (collapsed.contains(group.row.key)) continue;
        // Members keep the order of the incoming rows, so any sorting done beforehand survives
        // grouping.
        for (const FleetRow* row : rows)
            if (row->group == group.row.key) out.emplace_back(row);
    }
    return out;
}

std::vector<vorlinth_desktop_prefs::ColumnPref> visible_table_columns(
    const vorlinth_desktop_prefs::Presentation& presentation) {
    std::vector<vorlinth_desktop_prefs::ColumnPref> columns;
    for (const auto& entry : presentation.columns) {
        if (!entry.visible) continue;
        if (presentation.grouped && entry.column == vorlinth_desktop_prefs::Column::Group) continue;
        columns.push_back(entry);
    }
    return columns;
}

void toggle_select_all(std::set<vorlinth_domain::Uuid>& selected, std::span<const FleetRow* const> rows) {
    // A partial selection is completed before it is cleared. With rows A and B and A, C selected,
    // the first call gives A, B, C and the second leaves C, which is not among the rows.
    const bool all = !selected.empty() &&
                     std::ranges::all_of(rows, [&](const FleetRow* row) { return selected.contains(row->host_id); });
    for (const FleetRow* row : rows) {
        if (all)
            selected.erase(row->host_id);
        else
            selected.insert(row->host_id);
    }
}

}  // namespace vorlinth_monitoring
