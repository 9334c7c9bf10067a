#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// The grid each arrangement stands on, which the repairs and the area views
// share.
namespace vorlinth_desktop_prefs::workspace {

// How many of the nine area slots an arrangement shows (slots 0 to n - 1).
std::size_t area_count(Arrangement arrangement);

// An arrangement's columns and rows and its default interior boundaries, as
// fractions of the width and of the height.
struct ArrangementGrid {
    std::size_t columns = 1;
    std::size_t rows = 1;
    std::span<const float> col_stops;
    std::span<const float> row_stops;
};
ArrangementGrid arrangement_grid(Arrangement arrangement);

// The layout's column and row boundaries to draw with: each list as stored
// when it has as many values as the arrangement's default list, else that
// default (so an emptied list, or one of another arrangement, falls back).
std::pair<std::vector<float>, std::vector<float>> effective_stops(const WorkspaceLayout& layout);

}  // namespace vorlinth_desktop_prefs::workspace
