#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"

// Where the fleet table's columns, sticky headers and keyboard focus go,
// decided before anything is drawn.
namespace vorlinth_monitoring {

inline constexpr float kFleetCheckColumnWidth = 34;
inline constexpr float kFleetActionColumnWidth = 84;
inline constexpr float kFleetHeaderHeight = 32;
inline constexpr float kFleetGroupRowHeight = 30;
inline constexpr float kFleetHostRowHeight = 40;

// One table column in display order; no data column for the check and the
// action column.
struct FleetColumnSpec {
    std::optional<vorlinth_desktop_prefs::Column> column;
    float width = 0;
};

// The data columns' specs: each preference's width, the host column's no
// wider than max(available - 68, 90) so that the check and the action
// columns always find room beside it.
std::vector<FleetColumnSpec> fleet_data_column_specs(std::span<const vorlinth_desktop_prefs::ColumnPref> columns,
                                                     float available);
// The narrowest a host column at its default width becomes to spare the
// table a sideways scroll bar.
inline constexpr float kFleetHostFitFloor = 160;
// The narrowest a column at its default width becomes for its content:
// a status with its dot, a percentage with its bar, a rate pair cut short.
float fleet_column_content_floor(vorlinth_desktop_prefs::Column column);
// The check column, the data columns, the action column. Where they do not
// fit, the columns at their default width give way, each in proportion to
// what it can spare above its floor (its content's, or its caption's from
// `caption_widths` when wider, in the columns' order), so that all fit, or
// as nearly as the floors allow (the table scrolls by the rest): a narrow
// pane, such as the list beside the detail panel at twice the scale, shows
// whole columns and nothing under the action column. A width the user
// dragged stays as chosen.
std::vector<FleetColumnSpec> fleet_column_specs(std::span<const vorlinth_desktop_prefs::ColumnPref> columns,
                                                float available, std::span<const float> caption_widths = {});

struct FleetColumnSlot {
    float x = 0;
    float width = 0;
};
struct FleetColumnLayout {
    std::vector<FleetColumnSlot> columns;
    float total_width = 0;
    std::size_t pinned = 0;
    float pinned_width = 0;
};

// Widths clamped to 34..4096 (136 when not finite), offsets from 0; of the
// first two columns, each is pinned while all before it are and the widths
// up to it fit into available - 34 (a negative or not finite room is 0).
FleetColumnLayout layout_columns(std::span<const FleetColumnSpec> specs, float available);

// A sticky header's top: the slot's top, held at the viewport's top, pushed
// up by the next slot; the last slot is only held.
float fleet_sticky_header_top(float slot_top, float viewport_top, std::optional<float> next_slot_top,
                              float slot_height = kFleetHeaderHeight);

// Up or Down among the shown hosts: from the focused host's index (0 when
// there is none or it is not shown), moved by `step` and kept in range.
// None without hosts.
std::optional<std::size_t> fleet_focus_step(std::span<const vorlinth_domain::Uuid> shown,
                                            const std::optional<vorlinth_domain::Uuid>& focused, int step);

// The vertical offset that brings [top, bottom] (content coordinates) into a
// viewport of `height` at `offset`: moved by the part that lies outside,
// never below 0.
float fleet_scroll_to_show(float offset, float height, float top, float bottom);

}  // namespace vorlinth_monitoring
