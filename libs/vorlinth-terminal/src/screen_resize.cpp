#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "own_sequences.hpp"
#include "screen_impl.hpp"

namespace vorlinth_terminal::detail {
namespace {

using Impl = TerminalScreen::Impl;

// Shrinking a grid that keeps scrollback: blank rows below the cursor go
// first, then rows from the top move into the scrollback. Returns how many
// moved. A grid without scrollback (the alternate one) is only cut or padded.
std::uint16_t reshape_grid(Impl& s, Grid& grid, bool keeps_scrollback, int cursor_row, std::uint16_t rows,
                           std::uint16_t cols) {
    if (rows >= grid.rows() || !keeps_scrollback) {
        grid.reshape(0, rows, cols, s.stamps);
        return 0;
    }
    int excess = grid.rows() - rows;
    for (int bottom = grid.rows() - 1; excess > 0 && bottom > cursor_row; --bottom) {
        if (grid.row(static_cast<std::uint16_t>(bottom)).has_character()) break;
        --excess;
    }
    for (int r = 0; r < excess; ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        row.wrapped = false;
        s.push_to_scrollback(row);
    }
    grid.reshape(static_cast<std::uint16_t>(excess), rows, cols, s.stamps);
    return static_cast<std::uint16_t>(excess);
}

}  // namespace

int on_resize(int rows, int cols, VTermPos* delta, void* user) {
    Impl& s = *static_cast<Impl*>(user);
    const auto new_rows = static_cast<std::uint16_t>(rows);
    const auto new_cols = static_cast<std::uint16_t>(cols);
    const VTermPos cursor = s.raw_cursor();
    const int primary_cursor = s.alternate_on ? s.primary_cursor_row : std::clamp(cursor.row, 0, s.primary.rows() - 1);
    const bool keeps_scrollback = s.scrollback.capacity() > 0;
    const std::uint16_t moved = reshape_grid(s, s.primary, keeps_scrollback, primary_cursor, new_rows, new_cols);
    reshape_grid(s, s.alternate, false, 0, new_rows, new_cols);
    s.rows_moved_by_resize = moved;
    if (s.alternate_on)
        s.primary_cursor_row = static_cast<std::uint16_t>(std::clamp(primary_cursor - moved, 0, rows - 1));
    else
        delta->row -= std::min<int>(moved, std::max(cursor.row, 0));
    s.pending_wrap = 0;
    s.scroll_offset = std::min(s.scroll_offset, s.scrollback.size());
    return 1;
}

// libvterm 0.1.4 leaves two things of its own state to a resize's caller:
// - Its own saved cursor is neither moved nor clamped: restored later it
//   would put the cursor beside or below the grid. The screen keeps the
//   saved cursors itself (saved_cursor.cpp); they move up with the primary
//   grid's rows and into the grid here, and libvterm's slot gets the live
//   cursor, which it keeps inside the grid.
// - Only the scroll region's bottom is clamped: a top margin below the new
//   last row makes the next scroll move a negative number of bytes. A
//   shorter screen therefore drops the region (programs set theirs again
//   when they redraw for the new size), which homes the cursor; it is put
//   back afterwards.
void settle_after_resize(Impl& s, int moved_up, bool fewer_rows) {
    for (std::size_t screen = 0; screen < s.saved.size(); ++screen) {
        VTermPos& pos = s.saved[screen].pos;
        const int up = static_cast<int>(screen) == Impl::kPrimarySlot ? moved_up : 0;
        pos = {std::clamp(pos.row - up, 0, s.primary.rows() - 1), std::clamp(pos.col, 0, s.primary.cols() - 1)};
    }
    if (fewer_rows) {
        const VTermPos live = s.raw_cursor();
        s.feed_raw("\x1b[r");
        std::string back;
        append_move(back, s.raw_cursor(), live);
        s.feed_raw(back);
    }
    s.feed_raw(detail::kSaveCursor);
    s.vehicle = Impl::kNoSlot;
}

}  // namespace vorlinth_terminal::detail
