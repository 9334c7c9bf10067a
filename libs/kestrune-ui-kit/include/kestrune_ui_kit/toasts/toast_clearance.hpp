#pragma once

#include <optional>

#include "ui_toolkit/ui.hpp"

// Where this frame's toast stack must not stand: a side panel along the
// window's right edge whose footer holds the button the user most likely
// clicks next (the host drawer's "연결" after a save).
namespace kestrune_ui_kit::toast {

// Keeps the next `Toasts::show` of this frame clear of `region`: the stack's
// right edge stands 12 points left of the region's left edge (the stack
// kept on the screen). Set again every frame the region shows; the show
// takes it.
void keep_clear_of(ui_toolkit::Context& ctx, ui_toolkit::Rect region);

// The stack's bottom-right anchor for a screen, the bottom inset, a region
// kept clear (none: the right edge) and the card width.
ui_toolkit::Vec2 stack_anchor(ui_toolkit::Rect screen, float bottom, std::optional<ui_toolkit::Rect> clear_of,
                              float width);

// The region set for this frame, taken away.
std::optional<ui_toolkit::Rect> take_clearance(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit::toast
