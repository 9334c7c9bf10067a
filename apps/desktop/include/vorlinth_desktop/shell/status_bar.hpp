#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

struct StatusCounts {
    std::size_t sessions = 0;
    std::size_t connected = 0;
    // Hosts in the host list as the search text filters it.
    std::size_t hosts = 0;
};

// A cell left of the counts, behind a separator: its width and what draws
// it in a region of that width and the bar's height.
struct StatusCell {
    float width = 0;
    std::function<void(ui_toolkit::Ui&)> draw;
};

// The bottom bar: the counts at the right (and a cell, when given, left of
// them), notes at the left in what they leave, ending 8 points before them.
// Returns the rectangle of the counts and the cell.
ui_toolkit::Rect status_bar(ui_toolkit::Ui& ui, ui_toolkit::Rect area, const kestrune_ui_kit::Palette& palette,
                            const StatusCounts& counts, const std::function<void(ui_toolkit::Ui&)>& notes,
                            const std::optional<StatusCell>& cell = std::nullopt);

}  // namespace vorlinth_desktop
