/*
 * Turns an arrangement and its column and row stops, all fractions from 0 to 1, into the cells of
 * its areas, and converts a stop to and from its share of the room between its neighbours. The
 * input check at the end decides which area may type when a session is shown in one.
 */
#include "vorlinth_workspace/area_cells.hpp"

#include <algorithm>

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_workspace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::Pane;

std::vector<FractionCell> arrangement_cells(Arrangement arrangement, std::span<const float> col_stops,
                                            std::span<const float> row_stops) {
    std::vector<float> xs{0.0f};
    xs.insert(xs.end(), col_stops.begin(), col_stops.end());
    xs.push_back(1.0f);
    std::vector<float> ys{0.0f};
    ys.insert(ys.end(), row_stops.begin(), row_stops.end());
    ys.push_back(1.0f);
    std::vector<FractionCell> cells;
    // The first area takes the whole left column, so only the column right of the first stop is
    // divided by the row stops.
    if (arrangement == Arrangement::MainSide || arrangement == Arrangement::MainSide3) {
        cells.push_back({0, 0, xs[1], 1});
        for (std::size_t k = 0; k + 1 < ys.size(); ++k)
            cells.push_back({xs[1], ys[k], 1, ys[k + 1]});
        return cells;
    }
    // Row by row, left to right: one stop of 0.5 each way gives areas 0 1 above and 2 3 below.
    for (std::size_t k = 0; k + 1 < ys.size(); ++k)
        for (std::size_t j = 0; j + 1 < xs.size(); ++j)
            cells.push_back({xs[j], ys[k], xs[j + 1], ys[k + 1]});
    return cells;
}

std::vector<FractionCell> default_cells(Arrangement arrangement) {
    const auto grid = vorlinth_desktop_prefs::workspace::arrangement_grid(arrangement);
    return arrangement_cells(arrangement, grid.col_stops, grid.row_stops);
}

bool pane_in_slots(const Pane& pane, std::span<const Pane> panes) {
    return std::ranges::any_of(panes, [&](const Pane& other) { return other == pane; });
}

std::vector<StopWindow> stop_windows(std::span<const float> stops) {
    std::vector<StopWindow> windows;
    windows.reserve(stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const float low = i == 0 ? 0.0f : stops[i - 1];
        const float high = i + 1 < stops.size() ? stops[i + 1] : 1.0f;
        const float width = high - low;
        // Stops 0.3 and 0.6 give the windows 0 to 0.6 at 0.5 and 0.3 to 1 at about 0.43. A window
        // without width takes the middle, which avoids dividing by zero.
        windows.push_back({low, high, width > 0 ? (stops[i] - low) / width : 0.5f});
    }
    return windows;
}

float stop_at_fraction(const StopWindow& window, float fraction) {
    return window.low + (window.high - window.low) * fraction;
}

bool slots_accept_input(const vorlinth_desktop_prefs::workspace::TabSlots& slots, std::uint8_t focused_area,
                        const vorlinth_domain::Uuid& session) {
    // A session in no slot is not bound to the focus; one that is in a slot takes input only while
    // the focused area holds it.
    if (std::ranges::find(slots, std::optional(session)) == slots.end()) return true;
    return focused_area < slots.size() && slots[focused_area] == session;
}

}  // namespace vorlinth_workspace
