#pragma once

// libvterm's state callbacks, in three files: glyphs and the cursor, erasing
// and moving regions, and the pen and terminal properties.
#include <vterm.h>

#include "screen_impl.hpp"

namespace vorlinth_terminal::detail {

inline TerminalScreen::Impl& screen_of(void* user) {
    return *static_cast<TerminalScreen::Impl*>(user);
}

// A half of a wide character whose other half is gone becomes a blank.
void repair_wide(GridRow& row, int from, int to);

int on_putglyph(VTermGlyphInfo* info, VTermPos pos, void* user);
int on_movecursor(VTermPos pos, VTermPos old_pos, int visible, void* user);
int on_erase(VTermRect rect, int selective, void* user);
int on_scrollrect(VTermRect rect, int downward, int rightward, void* user);
int on_moverect(VTermRect dest, VTermRect src, void* user);

}  // namespace vorlinth_terminal::detail
