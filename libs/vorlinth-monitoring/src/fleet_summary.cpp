/*
 * Supplies four fixed filter chips, counts the rows that fall under each, and copies a chip's
 * status and attention_only values into a query or the stored preferences. Which chip is selected
 * is not stored: it is worked out by comparing those same two fields, so applying a chip to a
 * query also makes it the selected one there.
 */
#include "vorlinth_monitoring/fleet_summary.hpp"

#include <algorithm>

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Status;

std::span<const FleetChipSpec, 4> fleet_chips() {
    static constexpr std::array<FleetChipSpec, 4> chips{{
        {FleetChip::All, "전체", 9, std::nullopt, false},
        {FleetChip::Collecting, "수집 중", 16, Status::Collecting, false},
        {FleetChip::Attention, "확인 필요 서버", 17, std::nullopt, true},
        {FleetChip::Offline, "연결 없음", 10, Status::Offline, false},
    }};
    return chips;
}

std::array<std::size_t, 4> fleet_chip_counts(std::span<const FleetRow> rows) {
    std::array<std::size_t, 4> counts{rows.size(), 0, 0, 0};
    // The slots follow the chip order of fleet_chips, so reordering one means reordering the
    // other. A row that is collecting and also needs attention counts in both slots.
    for (const FleetRow& row : rows) {
        counts[1] += row.status == Status::Collecting ? 1 : 0;
        counts[2] += row.attention.empty() ? 0 : 1;
        counts[3] += row.status == Status::Offline ? 1 : 0;
    }
    return counts;
}

bool fleet_chip_selected(const FleetChipSpec& chip, const vorlinth_desktop_prefs::Query& query) {
    return chip.status == query.status && chip.attention_only == query.attention_only;
}

void apply_fleet_chip(const FleetChipSpec& chip, vorlinth_desktop_prefs::Query& query) {
    query.status = chip.status;
    query.attention_only = chip.attention_only;
}

void apply_fleet_chip(const FleetChipSpec& chip, vorlinth_desktop_prefs::MonitorConsole& preferences) {
    preferences.status = chip.status;
    preferences.attention_only = chip.attention_only;
}

float fleet_search_width(float available, float row_height) {
    // With 32-pixel rows, 250 available gives 250 - 96 - 24 = 130, while 400 gives 280 and is cut
    // to 240.
    return std::clamp(available - 3 * row_height - 24, 80.0f, 240.0f);
}

}  // namespace vorlinth_monitoring
