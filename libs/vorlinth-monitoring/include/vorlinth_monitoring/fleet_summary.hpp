#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet page's four summary chips: what each counts and which query it
// stands for, and where the chips are laid out.
namespace vorlinth_monitoring {

enum class FleetChip : std::uint8_t { All = 0, Collecting = 1, Attention = 2, Offline = 3 };

struct FleetChipSpec {
    FleetChip chip = FleetChip::All;
    std::string_view source_label;
    // The palette entry of the count.
    std::uint8_t count_palette_index = 9;
    std::optional<vorlinth_desktop_prefs::Status> status;
    bool attention_only = false;
};

// The chips in the order they are drawn.
std::span<const FleetChipSpec, 4> fleet_chips();

// The counts of every row of the frame, before any filter: all rows, those
// collecting, those with a reason, those offline (a row can count twice).
std::array<std::size_t, 4> fleet_chip_counts(std::span<const FleetRow> rows);

// Selected when both query values are the chip's.
bool fleet_chip_selected(const FleetChipSpec& chip, const vorlinth_desktop_prefs::Query& query);
// A click sets the status filter and the attention switch, nothing else.
void apply_fleet_chip(const FleetChipSpec& chip, vorlinth_desktop_prefs::Query& query);
void apply_fleet_chip(const FleetChipSpec& chip, vorlinth_desktop_prefs::MonitorConsole& preferences);

// The toolbar holds the chips from an inner width of 720 points on; the
// page shows its own wrapped row of them below a body width of 720.
inline constexpr float kFleetChipsMinWidth = 720;
constexpr bool fleet_chips_in_toolbar(float toolbar_width) {
    return toolbar_width >= kFleetChipsMinWidth;
}
constexpr bool fleet_wrapped_summary_shown(float body_width) {
    return body_width < kFleetChipsMinWidth;
}
// The search field: what the row leaves after three buttons and 24 points,
// 80 to 240 points.
float fleet_search_width(float available, float row_height);

}  // namespace vorlinth_monitoring
