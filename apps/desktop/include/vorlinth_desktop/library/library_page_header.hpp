#pragma once
#include <functional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The head of the library pages and the session logs page.
namespace vorlinth_desktop {

// Lays out the page's controls from `right` leftwards, centred on `middle`;
// gives the left edge of the leftmost one.
using LibraryHeaderControls = std::function<float(ui_toolkit::Ui&, float right, float middle)>;

// A band across the available width, at least 34 points high: the page title
// block on the left (cut where the controls begin), the controls on the
// right, then 14 points of space.
void library_page_header(ui_toolkit::Ui& ui, std::string_view title, std::string_view subtitle,
                         const kestrune_ui_kit::Palette& palette, const LibraryHeaderControls& controls);

// A label of one line at `right` (its right edge), centred on `middle`; its
// left edge.
float library_header_label(ui_toolkit::Ui& ui, std::string_view text, float size, ui_toolkit::Color color, float right,
                           float middle, ui_toolkit::Id id);

}  // namespace vorlinth_desktop
