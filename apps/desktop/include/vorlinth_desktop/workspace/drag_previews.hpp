#pragma once

#include <string_view>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/ui.hpp"

// What follows the pointer while something is dragged towards the
// workspace's areas.
namespace vorlinth_desktop {

// The label's box for a pointer at `pointer` and a text of `text_size`: 12
// points right of and below the pointer, the text's size and 16 by 8 points
// more. It is never moved back into the window: the label keeps its place
// beside the pointer at the window's edges too.
ui_toolkit::Rect workspace_drag_label_rect(ui_toolkit::Vec2 pointer, ui_toolkit::Vec2 text_size);

// A small label naming the dragged item near the pointer, on the tooltip
// layer "workspace-drag-preview"; nothing while the pointer is not known.
void workspace_drag_preview(ui_toolkit::Ui& ui, std::string_view text);

}  // namespace vorlinth_desktop
