#pragma once

#include <optional>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// A page header's toolbar laid right to left beside the page's title: the
// first item taken sits at the right edge. An item that would reach left of
// `floor` (the title's end and its gap) is left out, and so is every item
// after it, so a narrow window keeps the title readable and the items
// nearest the edge.
struct ToolbarRun {
    float right;   // where the next item ends
    float centre;  // the line of the items' centres
    float floor;   // how far left an item may reach
    bool closed = false;

    // The next item's rectangle of `size`, vertically centred; `right` then
    // moves past it and `gap`. None once an item did not fit.
    std::optional<ui_toolkit::Rect> take(ui_toolkit::Vec2 size, float gap);
    // Room left empty between two items.
    void skip(float space) { right -= space; }
};

}  // namespace vorlinth_app_widgets
