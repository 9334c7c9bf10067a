/*
 * Works out the five column widths and left edges of the trigger table, from four stored widths or
 * from shares of the pane. A drag writes back to the stored widths, and the next layout is
 * computed from them.
 */
#include "vorlinth_app_widgets/trigger_columns.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {

std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored) {
    if (stored.size() != 4) return std::nullopt;
    std::array<float, 4> widths{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The file's JSON cannot hold these; a width that is no number
        // would leave the table without a layout.
        if (!std::isfinite(stored[i])) return std::nullopt;
        widths[i] = stored[i];
    }
    return widths;
}

TriggerTableColumns trigger_table_columns(std::span<const float> stored, float pane_width) {
    constexpr float box = 32;
    constexpr float gap = 12;
    constexpr float actions = 108;
    constexpr float last_run = 120;
    constexpr float least_shared = 180;
    constexpr std::array<float, 3> shares{0.36f, 0.38f, 0.26f};
    TriggerTableColumns columns;
    if (const auto widths = trigger_column_widths(stored)) {
        for (std::size_t i = 0; i < 4; ++i)
            columns.width[i] = (*widths)[i];
        const float used = (*widths)[0] + (*widths)[1] + (*widths)[2] + (*widths)[3];
        // Only four widths are stored; the last column takes the rest. Widths that add up to 658
        // in a pane of 900 leave 900 - 658 - 32 - 12 = 198, and in a pane of 800 the minimum of
        // 120 applies.
        columns.width[4] = std::max(pane_width - used - box - gap, last_run);
    } else {
        // A pane of 800 leaves 800 - 32 - 108 - 120 - 12 = 528 to share, so the first column gets
        // about 190. In a narrow pane the 180 holds and the table becomes wider than the pane.
        const float c = std::max(pane_width - box - actions - last_run - gap, least_shared);
        columns.width = {shares[0] * c, shares[1] * c, shares[2] * c, actions, last_run};
    }
    float x = 8 + box;
    for (std::size_t i = 0; i < 5; ++i) {
        columns.left[i] = x;
        x += columns.width[i];
    }
    return columns;
}

void drag_trigger_column(std::vector<float>& stored, const TriggerTableColumns& in_use, int boundary, float dx) {
    if (boundary < 1 || boundary > 4 || dx == 0) return;
    // With no usable stored widths, the drag starts from the widths on screen, so the other
    // columns do not jump.
    if (!trigger_column_widths(stored)) stored.assign(in_use.width.begin(), in_use.width.begin() + 4);
    // Boundary 1 is the right edge of the first column. Only the column to its left changes width;
    // those after it shift.
    float& width = stored[static_cast<std::size_t>(boundary - 1)];
    width = std::clamp(width + dx, 56.0f, 1200.0f);
}

}  // namespace vorlinth_app_widgets
