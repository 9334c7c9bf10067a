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

namespace {

// What the when and target columns keep while the name takes its room: a
// short word and its ellipsis.
constexpr float kCutColumnFloor = 72;

}  // namespace

TriggerTableColumns trigger_table_columns(std::span<const float> stored, float pane_width, TriggerColumnFit fit) {
    constexpr float box = 32;
    constexpr float gap = 12;
    constexpr float last_run = 120;
    constexpr float actions = 108;
    TriggerTableColumns columns;
    if (const auto widths = trigger_column_widths(stored)) {
        for (std::size_t i = 0; i < 4; ++i)
            columns.width[i] = (*widths)[i];
        const float used = (*widths)[0] + (*widths)[1] + (*widths)[2] + (*widths)[3];
        columns.width[4] = std::max(pane_width - used - box - gap, last_run);
    } else {
        const float fit_actions = std::clamp(fit.actions, 0.0f, actions);
        const float fit_last_run = std::clamp(fit.last_run, 0.0f, last_run);
        const float c = std::max(pane_width - box - fit_actions - fit_last_run - gap, 180.0f);
        constexpr std::array<float, 3> shares{0.36f, 0.38f, 0.26f};
        columns.width = {shares[0] * c, shares[1] * c, shares[2] * c, fit_actions, fit_last_run};
        if (fit.needs) {
            std::array<float, 3> needs{};
            for (std::size_t i = 0; i < 3; ++i)
                needs[i] = std::max((*fit.needs)[i], 0.0f);
            const float needed = needs[0] + needs[1] + needs[2];
            if (needed <= c) {
                for (std::size_t i = 0; i < 3; ++i)
                    columns.width[i] = needs[i] + shares[i] * (c - needed);
            } else {
                // The name first, which the row is known by: all it needs
                // while the other two keep what a short text takes. Then
                // the smaller of those needs is met first and the other
                // gets what is left, so one long text does not cut both.
                const float reserve = std::min(needs[1], kCutColumnFloor) + std::min(needs[2], kCutColumnFloor);
                columns.width[0] = std::min(needs[0], std::max(c - reserve, shares[0] * c));
                float left = c - columns.width[0];
                const std::size_t smaller = needs[1] <= needs[2] ? 1 : 2;
                columns.width[smaller] = std::min(needs[smaller], left / 2);
                columns.width[3 - smaller] = left - columns.width[smaller];
            }
        }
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
    if (!trigger_column_widths(stored)) stored.assign(in_use.width.begin(), in_use.width.begin() + 4);
    float& width = stored[static_cast<std::size_t>(boundary - 1)];
    width = std::clamp(width + dx, 56.0f, 1200.0f);
}

}  // namespace vorlinth_app_widgets
