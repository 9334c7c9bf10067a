/*
 * Describes each arrangement as a grid of column and row boundaries, and counts the areas it
 * shows. Boundaries are fractions of the full width or height, with the outer edges 0 and 1 left
 * out. The default grids borrow constants from here, and a layout's stored boundaries replace them
 * when their number fits.
 */
#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"

namespace vorlinth_desktop_prefs::workspace {

namespace {

constexpr float kHalf[] = {0.5f};
constexpr float kThirds[] = {1.0f / 3.0f, 2.0f / 3.0f};
constexpr float kQuarters[] = {0.25f, 0.5f, 0.75f};
// Gives widths of 0.25, 0.5 and 0.25, so the middle column is twice as wide as each side.
constexpr float kWideMiddle[] = {0.25f, 0.75f};
constexpr float kMainColumn[] = {0.6f};

// Boundaries lie between tracks, so there is one track more than stops: kThirds with kHalf gives 3
// columns and 2 rows, and an empty list gives 1. The grid only refers to the stops, so they must
// outlive it, as the constants above do.
ArrangementGrid grid_of(std::span<const float> col_stops, std::span<const float> row_stops) {
    return {col_stops.size() + 1, row_stops.size() + 1, col_stops, row_stops};
}

}  // namespace

// Not always columns times rows, because an area may span cells: MainSide has 3 areas on a grid of
// 4 cells, and MainSide3 has 4 on a grid of 6.
std::size_t area_count(Arrangement arrangement) {
    switch (arrangement) {
        case Arrangement::Single:
            return 1;
        case Arrangement::Columns:
        case Arrangement::Rows:
            return 2;
        case Arrangement::MainSide:
        case Arrangement::Columns3:
        case Arrangement::CenterWide:
            return 3;
        case Arrangement::Grid:
        case Arrangement::Columns4:
        case Arrangement::MainSide3:
            return 4;
        case Arrangement::Grid23:
            return 6;
        case Arrangement::Grid24:
            return 8;
        case Arrangement::Grid33:
            return 9;
    }
    // A value outside the enumeration counts as a single area, matching the fallback of
    // arrangement_grid.
    return 1;
}

ArrangementGrid arrangement_grid(Arrangement arrangement) {
    switch (arrangement) {
        case Arrangement::Single:
            return grid_of({}, {});
        case Arrangement::Columns:
            return grid_of(kHalf, {});
        case Arrangement::Rows:
            return grid_of({}, kHalf);
        case Arrangement::Grid:
        case Arrangement::MainSide:
            // Both use the same 2 by 2 grid; area_count is what tells them apart here.
            return grid_of(kHalf, kHalf);
        case Arrangement::Columns3:
            return grid_of(kThirds, {});
        case Arrangement::Columns4:
            return grid_of(kQuarters, {});
        case Arrangement::CenterWide:
            return grid_of(kWideMiddle, {});
        case Arrangement::MainSide3:
            return grid_of(kMainColumn, kThirds);
        case Arrangement::Grid23:
            return grid_of(kThirds, kHalf);
        case Arrangement::Grid24:
            return grid_of(kQuarters, kHalf);
        case Arrangement::Grid33:
            return grid_of(kThirds, kThirds);
    }
    return grid_of({}, {});
}

// Each axis is chosen separately by count alone. Two stored column stops are kept for Columns3,
// but Columns4 needs three and falls back to the quarters. The values are not checked here;
// WorkspaceLayout::sanitize does that.
std::pair<std::vector<float>, std::vector<float>> effective_stops(const WorkspaceLayout& layout) {
    const ArrangementGrid grid = arrangement_grid(layout.arrangement);
    const auto pick = [](const std::vector<float>& stored, std::span<const float> defaults) {
        return stored.size() == defaults.size() ? stored : std::vector<float>(defaults.begin(), defaults.end());
    };
    return {pick(layout.col_stops, grid.col_stops), pick(layout.row_stops, grid.row_stops)};
}

}  // namespace vorlinth_desktop_prefs::workspace
