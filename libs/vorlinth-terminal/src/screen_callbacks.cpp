// libvterm's state layer moves the cursor and keeps the modes; these
// callbacks keep our grids, scrollback and pen in step with it. libvterm can
// hand out positions outside the grid (after restoring a cursor saved on a
// larger screen), so every position is checked.
#include <algorithm>
#include <array>
#include <vector>

#include "screen_impl.hpp"

namespace vorlinth_terminal::detail {
namespace {

using Impl = TerminalScreen::Impl;

Impl& screen_of(void* user) {
    return *static_cast<Impl*>(user);
}

std::uint32_t pack_color(const VTermColor& color) {
    if (color.type & VTERM_COLOR_DEFAULT_MASK) return 0;
    if (VTERM_COLOR_IS_INDEXED(&color)) return CellColor::indexed(color.indexed.idx).bits();
    return CellColor::rgb(color.rgb.red, color.rgb.green, color.rgb.blue).bits();
}

// Clips a rectangle to the grid; false when nothing is left.
bool clip(VTermRect& rect, const Grid& grid) {
    rect.start_row = std::max(rect.start_row, 0);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_row = std::min<int>(rect.end_row, grid.rows());
    rect.end_col = std::min<int>(rect.end_col, grid.cols());
    return rect.start_row < rect.end_row && rect.start_col < rect.end_col;
}

// A half of a wide character whose other half is gone becomes a blank.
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

int on_putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    Impl& s = screen_of(user);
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
    if ((cells[col].flags & kFlagContinuation) && col > 0) cells[col - 1] = blank_cell(cells[col - 1].bg);
    if ((cells[last].flags & kFlagWide) && last + 1 < cols) cells[last + 1] = blank_cell(cells[last + 1].bg);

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

int on_movecursor(VTermPos pos, VTermPos, int, void* user) {
    Impl& s = screen_of(user);
    if (s.pending_wrap == 0) return 1;
    // The cursor waits in the last column after the glyph that filled it; any
    // other move means the next glyph does not continue the line.
    const Grid& grid = s.active();
    const bool still_waiting = pos.row >= 0 && pos.row < grid.rows() && pos.col == grid.cols() - 1 &&
                               grid.row(static_cast<std::uint16_t>(pos.row)).id == s.pending_wrap;
    if (!still_waiting) s.pending_wrap = 0;
    return 1;
}

// `ends_line`: an erase that reaches the last column ends a soft-wrapped
// line there; cells shifted within a row leave the wrap alone.
void fill(GridRow& row, int from, int to, std::uint32_t bg, std::uint64_t stamp, bool ends_line) {
    std::fill(row.cells.begin() + from, row.cells.begin() + to, blank_cell(bg));
    if (bg != 0)
        row.extent = static_cast<std::uint16_t>(std::max<int>(row.extent, to));
    else if (to >= row.extent)
        row.extent = static_cast<std::uint16_t>(std::min<int>(row.extent, from));
    if (ends_line && to == static_cast<int>(row.cells.size())) row.wrapped = false;
    row.stamp = stamp;
}

int on_erase(VTermRect rect, int, void* user) {
    Impl& s = screen_of(user);
    Grid& grid = s.active();
    if (!clip(rect, grid)) return 1;
    for (int r = rect.start_row; r < rect.end_row; ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        fill(row, rect.start_col, rect.end_col, s.pen.bg, ++s.stamps, true);
        repair_wide(row, rect.start_col - 1, rect.start_col);
        repair_wide(row, rect.end_col, rect.end_col + 1);
    }
    return 1;
}

// Whole rows move: the ring turns, rows leaving the top of a region that
// starts at the first row go to the scrollback.
void scroll_rows(Impl& s, int top, int bottom, int downward) {
    Grid& grid = s.active();
    const int height = bottom - top;
    const int count = std::min(std::abs(downward), height);
    if (downward > 0) {
        if (top == 0 && !s.alternate_on)
            for (int r = 0; r < count; ++r)
                s.push_to_scrollback(grid.row(static_cast<std::uint16_t>(r)));
        if (count < height)
            grid.rotate_up(static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(bottom),
                           static_cast<std::uint16_t>(count));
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
    for (int r = fill_area.start_row; r < fill_area.end_row; ++r)
        fill(grid.row(static_cast<std::uint16_t>(r)), fill_area.start_col, fill_area.end_col, s.pen.bg, ++s.stamps,
             false);
    for (int r = 0; r < height; ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(dest.start_row + r));
        for (int c = 0; c < width; ++c) {
            const HeldCell& from = held[static_cast<std::size_t>(r * width + c)];
            GridCell cell = from.cell;
            cell.extra = 0;
            if (from.text.count > 1) cell.extra = row.store_extra(0, from.text.chars.data() + 1, from.text.count - 1);
            row.cells[dest.start_col + c] = cell;
        }
        row.extent = static_cast<std::uint16_t>(std::max(row.extent, static_cast<std::uint16_t>(dest.end_col)));
        row.stamp = ++s.stamps;
    }
    for (int r = std::min(dest.start_row, fill_area.start_row); r < std::max(dest.end_row, fill_area.end_row); ++r) {
        GridRow& row = grid.row(static_cast<std::uint16_t>(r));
        repair_wide(row, dest.start_col - 1, dest.start_col + 1);
        repair_wide(row, dest.end_col - 1, dest.end_col + 1);
        repair_wide(row, fill_area.start_col - 1, fill_area.start_col + 1);
        repair_wide(row, fill_area.end_col - 1, fill_area.end_col + 1);
    }
}

int on_scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    Impl& s = screen_of(user);
    Grid& grid = s.active();
    if (!clip(rect, grid) || (downward == 0 && rightward == 0)) return 1;
    const int height = rect.end_row - rect.start_row;
    const int width = rect.end_col - rect.start_col;
    if (rightward == 0 && rect.start_col == 0 && rect.end_col == grid.cols()) {
        scroll_rows(s, rect.start_row, rect.end_row, downward);
        return 1;
    }
    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        on_erase(rect, 0, user);
        return 1;
    }
    // Content moves up by `downward` and left by `rightward`.
    VTermRect src = rect;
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
    const int height = std::min(dest.end_row - dest.start_row, src.end_row - src.start_row);
    const int width = std::min(dest.end_col - dest.start_col, src.end_col - src.start_col);
    dest.end_row = dest.start_row + height;
    src.end_row = src.start_row + height;
    dest.end_col = dest.start_col + width;
    src.end_col = src.start_col + width;
    move_cells(s, dest, src, VTermRect{dest.start_row, dest.start_row, dest.start_col, dest.start_col});
    return 1;
}

// libvterm starts a pen only when it resets (RIS, DECSTR); the reset also
// leaves the alternate screen without telling, so the screen follows here.
int on_initpen(void* user) {
    Impl& s = screen_of(user);
    s.pen = Pen{};
    s.alternate_on = false;
    s.pending_wrap = 0;
    return 1;
}

void set_attr(std::uint8_t& attrs, std::uint8_t bit, bool on) {
    attrs = on ? static_cast<std::uint8_t>(attrs | bit) : static_cast<std::uint8_t>(attrs & ~bit);
}

int on_setpenattr(VTermAttr attr, VTermValue* value, void* user) {
    Pen& pen = screen_of(user).pen;
    switch (attr) {
        case VTERM_ATTR_BOLD:
            set_attr(pen.attrs, kAttrBold, value->boolean != 0);
            break;
        case VTERM_ATTR_UNDERLINE:
            set_attr(pen.attrs, kAttrUnderline, value->number != 0);
            break;
        case VTERM_ATTR_ITALIC:
            set_attr(pen.attrs, kAttrItalic, value->boolean != 0);
            break;
        case VTERM_ATTR_REVERSE:
            set_attr(pen.attrs, kAttrInverse, value->boolean != 0);
            break;
        case VTERM_ATTR_FOREGROUND:
            pen.fg = pack_color(value->color);
            break;
        case VTERM_ATTR_BACKGROUND:
            pen.bg = pack_color(value->color);
            break;
        default:
            break;  // blink, strike and fonts are not drawn
    }
    return 1;
}

int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
    Impl& s = screen_of(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            s.cursor_visible = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            s.cursor_blink = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            s.cursor_shape = value->number;
            break;
        case VTERM_PROP_ALTSCREEN:
            if (value->boolean && !s.alternate_on) {
                s.primary_cursor_row =
                    static_cast<std::uint16_t>(std::clamp<int>(s.raw_cursor().row, 0, s.primary.rows() - 1));
                s.alternate_on = true;
                s.scroll_offset = 0;
            } else if (!value->boolean && s.alternate_on) {
                s.alternate_on = false;
            }
            s.pending_wrap = 0;
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace

const VTermStateCallbacks& state_callbacks() {
    static const VTermStateCallbacks callbacks = [] {
        VTermStateCallbacks c{};
        c.putglyph = on_putglyph;
        c.movecursor = on_movecursor;
        c.scrollrect = on_scrollrect;
        c.moverect = on_moverect;
        c.erase = on_erase;
        c.initpen = on_initpen;
        c.setpenattr = on_setpenattr;
        c.settermprop = on_settermprop;
        c.resize = on_resize;
        return c;
    }();
    return callbacks;
}

void on_output(const char* bytes, std::size_t len, void* user) {
    const Impl& s = screen_of(user);
    if (s.probing) s.probe_output.append(bytes, len);
}

}  // namespace vorlinth_terminal::detail
