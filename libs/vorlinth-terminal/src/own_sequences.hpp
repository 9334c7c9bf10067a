#pragma once

// Sequences the screen hands libvterm to put parts of its state back (around
// a resize, and for a restored cursor).
#include <vterm.h>

#include <string>

namespace vorlinth_terminal::detail {

// The SGR sequence that sets libvterm's current pen again.
std::string pen_sequence(const VTermState* state);
// DECSCUSR, the cursor's blinking and its visibility.
std::string cursor_look_sequence(int shape, bool blink, bool visible);
// Relative moves from `from` to `to` (libvterm keeps them inside the grid).
void append_move(std::string& out, VTermPos from, VTermPos to);

}  // namespace vorlinth_terminal::detail
