#include <fmt/format.h>

#include <algorithm>
#include <string>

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

void append_move(std::string& out, VTermPos from, VTermPos to) {
    if (to.row < from.row)
        out += fmt::format("\x1b[{}A", from.row - to.row);
    else if (to.row > from.row)
        out += fmt::format("\x1b[{}B", to.row - from.row);
    if (to.col < from.col)
        out += fmt::format("\x1b[{}D", from.col - to.col);
    else if (to.col > from.col)
        out += fmt::format("\x1b[{}C", to.col - from.col);
}

void append_color(std::string& out, int base, const VTermColor& color) {
    if (color.type & VTERM_COLOR_DEFAULT_MASK) return;
    if (VTERM_COLOR_IS_INDEXED(&color))
        out += fmt::format(";{};5;{}", base, color.indexed.idx);
    else
        out += fmt::format(";{};2;{};{};{}", base, color.rgb.red, color.rgb.green, color.rgb.blue);
}

// The SGR sequence that sets libvterm's current pen again.
std::string pen_sequence(const VTermState* state) {
    VTermValue v;
    std::string out = "\x1b[0";
    const auto flag = [&](VTermAttr attr, const char* code) {
        if (vterm_state_get_penattr(state, attr, &v) && v.boolean) out += code;
    };
    flag(VTERM_ATTR_BOLD, ";1");
    flag(VTERM_ATTR_ITALIC, ";3");
    flag(VTERM_ATTR_BLINK, ";5");
    flag(VTERM_ATTR_REVERSE, ";7");
    flag(VTERM_ATTR_STRIKE, ";9");
    if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number != 0)
        out += v.number == VTERM_UNDERLINE_DOUBLE ? ";21" : v.number == VTERM_UNDERLINE_CURLY ? ";4:3" : ";4";
    if (vterm_state_get_penattr(state, VTERM_ATTR_FONT, &v) && v.number > 0 && v.number <= 9)
        out += fmt::format(";{}", 10 + v.number);
    if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) append_color(out, 38, v.color);
    if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) append_color(out, 48, v.color);
    return out + "m";
}

std::string cursor_look_sequence(const Impl& s) {
    const int shape = s.cursor_shape == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? 4
                      : s.cursor_shape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? 6
                                                                          : 2;
    return fmt::format("\x1b[{} q\x1b[?12{}\x1b[?25{}", shape, s.cursor_blink ? 'h' : 'l',
                       s.cursor_visible ? 'h' : 'l');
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
// - The saved cursor (DECSC, and the primary screen's cursor while the
//   alternate screen is on) is neither moved nor clamped: restoring it
//   later would put the cursor beside or below the grid. It is moved by
//   restoring it, stepping it with relative moves (after which libvterm
//   clamps it into the grid) and saving it again.
// - Only the scroll region's bottom is clamped: a top margin below the new
//   last row makes the next scroll move a negative number of bytes. A
//   shorter screen therefore drops the region (programs set theirs again
//   when they redraw for the new size).
// Both steps move the live cursor and replace its pen and look, which are put
// back afterwards.
void settle_after_resize(Impl& s, int moved_up, bool fewer_rows) {
    constexpr std::string_view kSaveCursor = "\0337";     // ESC 7
    constexpr std::string_view kRestoreCursor = "\0338";  // ESC 8
    const VTermPos live = s.raw_cursor();
    const std::string pen = pen_sequence(s.state);
    const std::string look = cursor_look_sequence(s);
    s.feed_raw(kRestoreCursor);
    const VTermPos saved = s.raw_cursor();
    const VTermPos target{std::clamp(saved.row - moved_up, 0, s.primary.rows() - 1),
                          std::clamp(saved.col, 0, s.primary.cols() - 1)};
    std::string steps;
    append_move(steps, saved, target);
    steps += kSaveCursor;
    if (fewer_rows) steps += "\x1b[r";
    s.feed_raw(steps);
    steps = look + pen;
    append_move(steps, s.raw_cursor(), live);
    s.feed_raw(steps);
}

}  // namespace vorlinth_terminal::detail
