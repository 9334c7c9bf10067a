// Runs of printable ASCII, most of what a flood of output is made of, written
// straight into the grid. libvterm would decode each byte, check it for
// combining and width, and call the glyph callback once per byte; here all
// but the run's last byte become cells at once, libvterm's cursor is moved
// over them with a relative move, and the last byte goes through libvterm,
// together with what follows the run, so that it keeps its own record of the
// last glyph (what a combining mark after the run joins, what REP repeats),
// of a pending wrap and of its decoders.
//
// The sequence guard hands over only runs that land as plain text (see
// `GuardSink::plain_text`); the rest is checked here: the cells must be
// exactly what the glyph callback's short path would write, one after the
// other, with no wrap waiting, none of the last two columns (where a wrap
// starts) reached, nothing on the row from the cursor on, and a row of
// single width. CUF moves the column only (left and right margins are off)
// and cancels nothing a glyph would not.
#include <algorithm>
#include <charconv>

#include "screen_impl.hpp"

namespace vorlinth_terminal {

std::size_t TerminalScreen::Impl::plain_cells(std::size_t run_size) const {
    if (pending_wrap != 0 || run_size < 2) return 0;
    const VTermPos pos = raw_cursor();
    const detail::Grid& grid = active();
    if (pos.row < 0 || pos.row >= grid.rows() || pos.col < 0) return 0;
    const int room = grid.cols() - 2 - pos.col;
    if (room <= 0) return 0;
    if (pos.col < grid.row(static_cast<std::uint16_t>(pos.row)).extent) return 0;
    const VTermLineInfo* line = vterm_state_get_lineinfo(state, pos.row);
    if (line == nullptr || line->doublewidth || line->doubleheight) return 0;
    return std::min(run_size - 1, static_cast<std::size_t>(room));
}

std::size_t TerminalScreen::Impl::plain_text(std::string_view run) {
    const std::size_t direct = plain_cells(run.size());
    if (direct == 0) return 0;
    const VTermPos pos = raw_cursor();
    detail::GridRow& row = active().row(static_cast<std::uint16_t>(pos.row));
    detail::GridCell* cells = row.cells.data() + pos.col;
    detail::GridCell cell;
    cell.fg = pen.fg;
    cell.bg = pen.bg;
    cell.attrs = pen.attrs;
    for (std::size_t i = 0; i < direct; ++i) {
        const char32_t ch = static_cast<unsigned char>(run[i]);
        cell.ch = ch == U' ' ? 0 : ch;
        cells[i] = cell;
    }
    row.extent = static_cast<std::uint16_t>(pos.col + static_cast<int>(direct));
    stamps += direct;
    row.stamp = stamps;
    last_glyph_width = 1;
    plain_text_cells += direct;

    char move[16] = "\x1b[";
    char* end = std::to_chars(move + 2, move + sizeof move - 1, direct).ptr;
    *end++ = 'C';
    feed_raw(std::string_view(move, static_cast<std::size_t>(end - move)));
    return direct;
}

namespace detail {

void use_plain_text_shortcut(TerminalScreen& screen, bool on) {
    screen.impl_->plain_text_shortcut = on;
}

std::uint64_t plain_text_cells(const TerminalScreen& screen) {
    return screen.impl_->plain_text_cells;
}

}  // namespace detail

}  // namespace vorlinth_terminal
