#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

struct StatusCounts {
    std::size_t sessions = 0;
    std::size_t connected = 0;
    // Hosts in the host list as the search text filters it.
    std::size_t hosts = 0;
};

// The bottom bar: the counts at the right, notes at the left in what the
// counts leave, ending 8 points before them. Returns the counts' rectangle.
ui_toolkit::Rect status_bar(ui_toolkit::Ui& ui, ui_toolkit::Rect area, const kestrune_ui_kit::Palette& palette,
                            const StatusCounts& counts, const std::function<void(ui_toolkit::Ui&)>& notes);

// The status line in the notes' place: its text, muted, after an amber dot
// while something is under way.
void status_line_note(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool busy, const std::string& text);

}  // namespace vorlinth_desktop
