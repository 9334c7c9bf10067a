// Erasing, scrolling and moving parts of the active grid.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "screen_callbacks.hpp"

namespace vorlinth_terminal::detail {
namespace {

using Impl = TerminalScreen::Impl;

// Clips a rectangle to the grid; false when nothing is left.
bool clip(VTermRect& rect, const Grid& grid) {
    // Ends are exclusive: rows 20 to 30 on a 24-row grid become 20 to 24, and a rectangle wholly
    // below the grid comes out empty.
    rect.start_row = std::max(rect.start_row, 0);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_row = std::min<int>(rect.end_row, grid.rows());
    rect.end_col = std::min<int>(rect.end_col, grid.cols());
    return rect.start_row < rect.end_row && rect.start_col < rect.end_col;
}

// `ends_line`: an erase that reaches the last column ends a soft-wrapped
// line there; cells shifted within a row leave the wrap alone.
void fill(GridRow& row, int from, int to, std::uint32_t bg, std::uint64_t stamp, bool ends_line) {
    std::fill(row.cells.begin() + from, row.cells.begin() + to, blank_cell(bg));
    // Cells from the extent on must be default blanks, since put_any_glyph relies on it. With an
    // extent of 10, a coloured fill of columns 4 to 80 raises it to 80, a default fill of 4 to 80
    // lowers it to 4, and a default fill of 4 to 8 leaves it, as cells 8 and 9 may still hold
    // text.
    if (bg != 0)
        row.extent = static_cast<std::uint16_t>(std::max<int>(row.extent, to));
    else if (to >= row.extent)
        row.extent = static_cast<std::uint16_t>(std::min<int>(row.extent, from));
    if (ends_line && to == static_cast<int>(row.cells.size())) row.wrapped = false;
    row.stamp = stamp;
}

// Whole rows move: the ring turns, rows leaving the top of a region that
// starts at the first row go to the scrollback.
void scroll_rows(Impl& s, int top, int bottom, int downward) {
    Grid& grid = s.active();
    const int height = bottom - top;
    const int count = std::min(std::abs(downward), height);
    if (downward > 0) {
        // Rows are pushed before the ring turns, while they still stand at the top, and from the
        // top down, so they enter the scrollback in reading order. The alternate screen adds none.
        if (top == 0 && !s.alternate_on)
            for (int r = 0; r < count; ++r)
                s.push_to_scrollback(grid.row(static_cast<std::uint16_t>(r)));
        // When the count covers the whole region, every row is cleared below, so turning the ring
        // would change nothing visible.
        if (count < height)
            grid.rotate_up(static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(bottom),
                           static_cast<std::uint16_t>(count));
        // Scrolling rows 0 to 24 up by 3 pushes rows 0 to 2, turns the ring, then clears rows 21
        // to 23, which now hold the rows that left.
        for (int r = bottom - count; r < bottom; ++r)
            grid.row(static_cast<std::uint16_t>(r)).clear(s.pen.bg, ++s.stamps);
    } else {
        if (count < height)
            grid.rotate_down(static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(bottom),
                             static_cast<std::uint16_t>(count));
        for (int r = top; r < top + count; ++r)
            grid.row(static_cast<std::uint16_t>(r)).clear(s.pen.bg, ++s.stamps);
    }
}

// A cell's extra characters are stored with its row, so the full text is copied out beside the
// cell before any row is overwritten.
struct HeldCell {
    GridCell cell;
    CellText text;
};

// Cell by cell (margins, inserted and deleted characters): the rectangle is
// read first, so any overlap is safe.
void move_cells(Impl& s, VTermRect dest, VTermRect src, VTermRect fill_area) {
    Grid& grid = s.active();
    const int height = src.end_row - src.start_row;
    const int width = src.end_col - src.start_col;
    std::vector<HeldCell> held;
    held.reserve(static_cast<std::size_t>(height * width));
    for (int r = src.start_row; r < src.end_row; ++r) {
        const GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        for (int c = src.start_col; c < src.end_col; ++c)
            held.push_back({row.cells[c], row.text_of(row.cells[c])});
    }
    // Filling must come after the read above and before the write below. An empty fill area, as
    // on_moverect passes, blanks nothing.
    for (int r = fill_area.start_row; r < fill_area.end_row; ++r)
        fill(grid.row(static_cast<std::uint16_t>(r)), fill_area.start_col, fill_area.end_col, s.pen.bg, ++s.stamps,
             false);
    for (int r = 0; r < height; ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(dest.start_row + r));
        for (int c = 0; c < width; ++c) {
            const HeldCell& from = held[static_cast<std::size_t>(r * width + c)];
            GridCell cell = from.cell;
            // The held value refers to the source row's store; further characters are stored anew
            // in the destination row.
            cell.extra = 0;
            if (from.text.count > 1) cell.extra = row.store_extra(0, from.text.chars.data() + 1, from.text.count - 1);
            row.cells[dest.start_col + c] = cell;
        }
        // Moved cells may hold text or colour up to the rectangle's end, so the extent is raised
        // that far even if the last ones are blank; too high an extent only costs the fast path.
        row.extent = static_cast<std::uint16_t>(std::max(row.extent, static_cast<std::uint16_t>(dest.end_col)));
        row.stamp = ++s.stamps;
    }
    // Either rectangle's edges may have cut a wide character, so the columns on both sides of each
    // edge are checked, in every row touched.
    for (int r = std::min(dest.start_row, fill_area.start_row); r < std::max(dest.end_row, fill_area.end_row); ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        repair_wide(row, dest.start_col - 1, dest.start_col + 1);
        repair_wide(row, dest.end_col - 1, dest.end_col + 1);
        repair_wide(row, fill_area.start_col - 1, fill_area.start_col + 1);
        repair_wide(row, fill_area.end_col - 1, fill_area.end_col + 1);
    }
}

}  // namespace

int on_erase(VTermRect rect, int, void* user) {
    Impl& s = screen_of(user);
    Grid& grid = s.active();
    // keep_cells is set by switch_screen while it feeds the mode change, so the erase libvterm
    // makes then leaves the grid as it was.
    if (s.keep_cells || !clip(rect, grid)) return 1;
    for (int r = rect.start_row; r < rect.end_row; ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        fill(row, rect.start_col, rect.end_col, s.pen.bg, ++s.stamps, true);
        // Erasing columns 5 to 10 can take the right half of a wide character that starts at
        // column 4, or the left half of one that ends at column 10; the half left outside is
        // blanked.
        repair_wide(row, rect.start_col - 1, rect.start_col);
        repair_wide(row, rect.end_col, rect.end_col + 1);
    }
    return 1;
}

int on_scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    Impl& s = screen_of(user);
    Grid& grid = s.active();
    if (!clip(rect, grid) || (downward == 0 && rightward == 0)) return 1;
    const int height = rect.end_row - rect.start_row;
    const int width = rect.end_col - rect.start_col;
    // Only full-width vertical scrolls move whole rows, and only they can feed the scrollback.
    if (rightward == 0 && rect.start_col == 0 && rect.end_col == grid.cols()) {
        scroll_rows(s, rect.start_row, rect.end_row, downward);
        return 1;
    }
    // Nothing inside the rectangle would survive so large a shift, so it is simply erased.
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        on_erase(rect, 0, user);
        return 1;
    }
    // Content moves up by `downward` and left by `rightward`.
    VTermRect src = rect;
    // For rows 5 to 15, a downward of 3 gives source 8 to 15 and destination 5 to 12; -3 gives
    // source 5 to 12 and destination 8 to 15.
    VTermRect dest = rect;
    if (downward > 0)
        src.start_row += downward, dest.end_row -= downward;
    else
        src.end_row += downward, dest.start_row -= downward;
    if (rightward > 0)
        src.start_col += rightward, dest.end_col -= rightward;
    else
        src.end_col += rightward, dest.start_col -= rightward;
    // The cells left behind: the whole rectangle is blanked first, then the
    // moved part is written over it.
    move_cells(s, dest, src, rect);
    return 1;
}

int on_moverect(VTermRect dest, VTermRect src, void* user) {
    Impl& s = screen_of(user);
    const Grid& grid = s.active();
    if (!clip(dest, grid) || !clip(src, grid)) return 1;
    // Clipping can leave the two rectangles with different sizes, and move_cells takes its size
    // from the source alone, so both are cut to the common size.
    const int height = std::min(dest.end_row - dest.start_row, src.end_row - src.start_row);
    const int width = std::min(dest.end_col - dest.start_col, src.end_col - src.start_col);
    dest.end_row = dest.start_row + height;
    src.end_row = src.start_row + height;
    dest.end_col = dest.start_col + width;
    src.end_col = src.start_col + width;
    // The empty fill area leaves source cells outside the destination as they are.
    move_cells(s, dest, src, VTermRect{dest.start_row, dest.start_row, dest.start_col, dest.start_col});
    return 1;
}

}  // namespace vorlinth_terminal::detail
