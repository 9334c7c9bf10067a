/*
 * Works out the geometry of the fleet table: column widths, left offsets, pinned columns, the
 * sticky header position, focus movement and scrolling. fleet_column_specs frames the data columns
 * with a check and an action column and shrinks them towards their floors when they do not fit.
 * layout_columns takes a list of that shape and turns the widths into offsets. The functions keep
 * nothing between calls.
 */
#include "vorlinth_monitoring/fleet_table_layout.hpp"

#include <algorithm>
#include <cmath>

#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Column;

std::vector<FleetColumnSpec> fleet_data_column_specs(std::span<const vorlinth_desktop_prefs::ColumnPref> columns,
                                                     float available) {
    std::vector<FleetColumnSpec> specs;
    specs.reserve(columns.size());
    for (const auto& pref : columns) {
        float width = pref.width;
        // Host is capped so that it cannot fill a narrow table: at 300 available, a width of 240
        // becomes 232. The cap itself does not fall below 90.
        if (pref.column == Column::Host) width = std::min(width, std::max(available - 68, 90.0f));
        specs.push_back({pref.column, width});
    }
    return specs;
}

float fleet_column_content_floor(Column column) {
    switch (column) {
        case Column::Host:
            return kFleetHostFitFloor;
        case Column::Status:
        case Column::Network:
            return 120;
        case Column::Group:
            return 80;
        case Column::Cpu:
        case Column::Memory:
        case Column::Disk:
        case Column::Updated:
            return 64;
    }
    return 64;
}

std::vector<FleetColumnSpec> fleet_column_specs(std::span<const vorlinth_desktop_prefs::ColumnPref> columns,
                                                float available, std::span<const float> caption_widths) {
    // The check column takes index 0, so data column i sits at specs[i + 1] in the loops below.
    std::vector<FleetColumnSpec> specs{{std::nullopt, kFleetCheckColumnWidth}};
    for (const auto& spec : fleet_data_column_specs(columns, available))
        specs.push_back(spec);
    specs.push_back({std::nullopt, kFleetActionColumnWidth});
    float total = 0;
    for (const auto& spec : specs)
        total += spec.width;
    const float over = total - available;
    // The negated test also returns here when the difference is NaN, leaving the widths untouched.
    if (!(over > 0)) return specs;
    // What each column at its default width can spare above its floor. A
    // width the user dragged stays as chosen: shrinking it too would undo
    // every drag that widens it.
    std::vector<float> spare(columns.size(), 0);
    float spare_total = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].width != column_default_width(columns[i].column)) continue;
        float floor = fleet_column_content_floor(columns[i].column);
        if (i < caption_widths.size() && std::isfinite(caption_widths[i])) floor = std::max(floor, caption_widths[i]);
        // Measured from the spec and not the preference, because Host may already have been
        // capped. A caption wider than its column gives no spare instead of a negative one.
        spare[i] = std::max(0.0f, specs[i + 1].width - floor);
        spare_total += spare[i];
    }
    if (!(spare_total > 0)) return specs;
    // Each column gives up the same fraction of its spare: 60 over with 120 to spare takes half
    // from each. The cap at 1 holds columns at their floors, so the result can still be wider than
    // available.
    const float share = std::min(1.0f, over / spare_total);
    for (std::size_t i = 0; i < columns.size(); ++i)
        specs[i + 1].width -= spare[i] * share;
    return specs;
}

FleetColumnLayout layout_columns(std::span<const FleetColumnSpec> specs, float available) {
    FleetColumnLayout layout;
    layout.columns.reserve(specs.size());
    for (const auto& spec : specs) {
        const float width = std::isfinite(spec.width) ? std::clamp(spec.width, 34.0f, 4096.0f) : 136.0f;
        layout.columns.push_back({layout.total_width, width});
        layout.total_width += width;
    }
    // At most the first two columns are pinned, and 34 is kept free beside them. With 300
    // available and widths 34 and 240, room is 266 and the sum 274, so only the first is pinned.
    float room = available - 34;
    if (!std::isfinite(room) || room < 0) room = 0;
    float sum = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, layout.columns.size()); ++i) {
        sum += layout.columns[i].width;
        if (sum > room) break;
        layout.pinned = i + 1;
        layout.pinned_width = sum;
    }
    return layout;
}

float fleet_sticky_header_top(float slot_top, float viewport_top, std::optional<float> next_slot_top,
                              float slot_height) {
    const float held = std::max(slot_top, viewport_top);
    if (!next_slot_top) return held;
    // The header sticks to the viewport top until the next slot comes near, and is then pushed up
    // by it, possibly past the viewport top, so that two headers do not overlap.
    return std::min(held, *next_slot_top - kFleetHeaderHeight - slot_height);
}

std::optional<std::size_t> fleet_focus_step(std::span<const vorlinth_domain::Uuid> shown,
                                            const std::optional<vorlinth_domain::Uuid>& focused, int step) {
    if (shown.empty()) return std::nullopt;
    // With no focus, or a focused host that is no longer shown, the step counts from the first
    // row.
    std::ptrdiff_t position = 0;
    if (focused)
        if (const auto found = std::ranges::find(shown, *focused); found != shown.end())
            position = found - shown.begin();
    const auto last = static_cast<std::ptrdiff_t>(shown.size()) - 1;
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, std::min(position + step, last)));
}

float fleet_scroll_to_show(float offset, float height, float top, float bottom) {
    // A row that starts above the view is aligned to the top, even when it also ends below it.
    // Otherwise the view moves just far enough: offset 100, height 200 and bottom 330 give 130.
    if (top < offset) return std::max(0.0f, offset - (offset - top));
    if (bottom > offset + height) return offset + (bottom - (offset + height));
    return offset;
}

}  // namespace vorlinth_monitoring
