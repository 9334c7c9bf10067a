// Glyphs and the cursor. libvterm can hand out positions outside the grid
// (after restoring a cursor saved on a larger screen), so every position is
// checked.
#include <algorithm>
#include <array>

#include "screen_callbacks.hpp"

namespace vorlinth_terminal::detail {

using Impl = TerminalScreen::Impl;

void repair_wide(GridRow& row, int from, int to) {
    const int cols = static_cast<int>(row.cells.size());
    for (int c = std::max(from, 0); c < std::min(to, cols); ++c) {
        GridCell& cell = row.cells[c];
        const bool lost_right =
            (cell.flags & kFlagWide) && (c + 1 >= cols || !(row.cells[c + 1].flags & kFlagContinuation));
        const bool lost_left = (cell.flags & kFlagContinuation) && (c == 0 || !(row.cells[c - 1].flags & kFlagWide));
        if (lost_right || lost_left) cell = blank_cell(cell.bg);
    }
}

namespace {

// Any glyph: wide ones, combining marks, glyphs over others, the last
// columns and a pending wrap.
[[gnu::noinline]] int put_any_glyph(const VTermGlyphInfo* info, VTermPos pos, Impl& s) {
    Grid& grid = s.active();
    const std::uint32_t wrap_row = s.pending_wrap;
    s.pending_wrap = 0;
    s.last_glyph_width = info->width;
    if (pos.row < 0 || pos.row >= grid.rows() || pos.col < 0 || pos.col >= grid.cols()) return 1;
    const int cols = grid.cols();
    int width = std::clamp(info->width, 1, 2);
    if (pos.col + width > cols) width = 1;

    if (pos.col == 0 && wrap_row != 0 && pos.row > 0) {
        GridRow& above = grid.row(static_cast<std::uint16_t>(pos.row - 1));
        if (above.id == wrap_row) {
            above.wrapped = true;
            above.stamp = ++s.stamps;
        }
    }

    GridRow& row = grid.row(static_cast<std::uint16_t>(pos.row));
    auto& cells = row.cells;
    const int col = pos.col;
    const int last = col + width - 1;
    // A glyph over one half of a wide character takes the other half away.
    // From the row's extent on every cell is a default blank: a glyph added
    // at the end of a line (each of a flood's) meets no wide character, and
    // its cells are not read, which on a row just scrolled in meant a stall
    // on every fourth glyph.
    if (col < row.extent) {
        if ((cells[col].flags & kFlagContinuation) && col > 0) cells[col - 1] = blank_cell(cells[col - 1].bg);
        if ((cells[last].flags & kFlagWide) && last + 1 < cols) cells[last + 1] = blank_cell(cells[last + 1].bg);
    }

    GridCell cell;
    cell.fg = s.pen.fg;
    cell.bg = s.pen.bg;
    cell.attrs = s.pen.attrs;
    cell.flags = width == 2 ? kFlagWide : 0;
    if (info->chars[1] == 0) {
        cell.ch = info->chars[0] == U' ' ? 0 : static_cast<char32_t>(info->chars[0]);
    } else {
        std::array<char32_t, kMaxCellChars> chars{};
        std::size_t count = 0;
        for (; count < kMaxCellChars && info->chars[count] != 0; ++count)
            chars[count] = static_cast<char32_t>(info->chars[count]);
        cell.ch = chars[0];
        cell.extra = row.store_extra(cells[col].extra, chars.data() + 1, count - 1);
    }
    cells[col] = cell;
    if (width == 2) {
        GridCell half;
        half.fg = cell.fg;
        half.bg = cell.bg;
        half.attrs = cell.attrs;
        half.flags = kFlagContinuation;
        cells[col + 1] = half;
    }
    row.extent = static_cast<std::uint16_t>(std::max<int>(row.extent, col + width));
    row.stamp = ++s.stamps;
    // The cursor now waits in the last column: the next glyph either fills
    // it or, too wide for it or past it, continues the line below.
    if (col + width >= cols - 1) s.pending_wrap = row.id;
    return 1;
}

}  // namespace

int on_putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    Impl& s = screen_of(user);
    // Nearly every glyph of a flood: one narrow character added at the end
    // of its row, short of the last two columns, no wrap waiting. It needs
    // none of the checks above, and libvterm calls this once per character,
    // so it is kept to a few loads and stores.
    if (info->width == 1 && info->chars[1] == 0 && s.pending_wrap == 0) {
        Grid& grid = s.active();
        if (pos.row >= 0 && pos.row < grid.rows() && pos.col >= 0 && pos.col + 2 < grid.cols()) {
            GridRow& row = grid.row(static_cast<std::uint16_t>(pos.row));
            if (pos.col >= row.extent) {
                s.last_glyph_width = 1;
                GridCell cell;
                cell.ch = info->chars[0] == U' ' ? 0 : static_cast<char32_t>(info->chars[0]);
                cell.fg = s.pen.fg;
                cell.bg = s.pen.bg;
                cell.attrs = s.pen.attrs;
                row.cells[static_cast<std::size_t>(pos.col)] = cell;
                row.extent = static_cast<std::uint16_t>(pos.col + 1);
                row.stamp = ++s.stamps;
                return 1;
            }
        }
    }
    return put_any_glyph(info, pos, s);
}

int on_movecursor(VTermPos pos, VTermPos, int, void* user) {
    Impl& s = screen_of(user);
    if (s.pending_wrap == 0) return 1;
    // The cursor waits on the glyph that filled the row (in the last column,
    // or in the one before under a wide character); any other move means the
    // next glyph does not continue the line. libvterm reports the cursor at
    // the end of every write, also when it stays waiting.
    const Grid& grid = s.active();
    const bool still_waiting = pos.row >= 0 && pos.row < grid.rows() && pos.col >= grid.cols() - 2 &&
                               grid.row(static_cast<std::uint16_t>(pos.row)).id == s.pending_wrap;
    if (!still_waiting) s.pending_wrap = 0;
    return 1;
}

}  // namespace vorlinth_terminal::detail
