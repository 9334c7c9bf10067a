#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal/cell.hpp"

namespace vorlinth_terminal {

// A position in a screen's lines: an absolute line number (rows ever dropped
// from the scrollback plus the index in scrollback and screen) and a column.
// Positions kept this way stay on their text while output scrolls it up.
struct LinePosition {
    std::uint64_t line = 0;
    std::uint16_t col = 0;

    friend auto operator<=>(const LinePosition&, const LinePosition&) = default;
};

struct CursorPosition {
    std::uint16_t row = 0;
    std::uint16_t col = 0;

    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The terminal screen of one session: VT and xterm sequences go in, a grid of
// cells, a scrollback and the modes a view needs come out. libvterm parses the
// bytes and keeps the cursor and modes; the grids (primary and alternate, rows
// in a ring so a scroll costs O(1)) and the scrollback (compact rows: UTF-8
// text plus style runs) are ours. A guard keeps what libvterm is not safe on
// away from it (strings, over-long parameter lists; the title from OSC 0 and
// 2 is set by the screen itself). The screen answers no queries: whatever
// libvterm would send back is discarded (see answer_terminal_queries).
//
// Not thread-safe; one thread owns a screen.
class TerminalScreen;

namespace detail {
// For tests: whether runs of plain text are written straight into the grid
// (on by default) or handed to libvterm glyph by glyph.
void use_plain_text_shortcut(TerminalScreen& screen, bool on);
// For tests: how many cells the shortcut has written.
std::uint64_t plain_text_cells(const TerminalScreen& screen);
}  // namespace detail

class TerminalScreen {
public:
    // Rows and columns below 1 count as 1. The primary grid keeps at most
    // `scrollback_capacity` rows of scrollback; the alternate grid keeps none.
    TerminalScreen(std::uint16_t rows, std::uint16_t cols, std::size_t scrollback_capacity);
    ~TerminalScreen();
    TerminalScreen(TerminalScreen&&) noexcept;
    TerminalScreen& operator=(TerminalScreen&&) noexcept;

    void feed(std::string_view bytes);

    // Both grids take the new size at once. A grid with scrollback that gets
    // fewer rows first loses blank rows below the cursor, then moves rows from
    // its top into the scrollback; the cursor and the saved cursor move up by
    // as many rows. Rows are cut or padded, never reflowed, and afterwards no
    // row is soft-wrapped.
    void resize(std::uint16_t rows, std::uint16_t cols);

    std::uint16_t rows() const;
    std::uint16_t cols() const;
    // The active grid's cursor, always inside the grid.
    CursorPosition cursor() const;
    // The cursor as a cursor position report gives it (0-based): in origin
    // mode counted from the scroll region's top and the left margin. Asks
    // libvterm for the margins, hence not const.
    CursorPosition reported_cursor();

    bool application_cursor() const;
    bool application_keypad() const;
    bool cursor_hidden() const;
    bool alternate_screen() const;
    bool bracketed_paste() const;
    // LNM: Return sends CR LF (and a line feed from the far side also
    // returns the cursor to the first column).
    bool new_line_mode() const;
    // DECSCNM: the screen is drawn with the default foreground and background
    // colours swapped.
    bool reverse_video() const;
    // The window title the far side set last (OSC 0 or 2).
    const std::string& title() const;

    // Scrollback of the active grid (none while the alternate screen is on).
    std::size_t scrollback_capacity() const;
    std::size_t scrollback_len() const;
    std::uint64_t dropped_rows() const;
    // Rows scrolled back from the live screen; setting clamps to the length.
    std::size_t scroll_offset() const;
    void set_scroll_offset(std::size_t offset);
    // Bytes the scrollback holds on the heap.
    std::size_t scrollback_memory() const;

    // Absolute line numbers: the oldest line still held, the top visible row
    // under the current offset, the live screen's top row, and one past the
    // last line.
    std::uint64_t first_line() const { return dropped_rows(); }
    std::uint64_t top_visible_line() const { return live_top_line() - scroll_offset(); }
    std::uint64_t live_top_line() const { return dropped_rows() + scrollback_len(); }
    std::uint64_t end_line() const { return live_top_line() + rows(); }

    // The visible cells under the current offset. Out-of-range positions read
    // as blank cells.
    Cell cell(std::uint16_t row, std::uint16_t col) const;
    // Fills `out` with the visible row's `cols()` cells.
    void read_row(std::uint16_t row, std::vector<Cell>& out) const;
    // Whether the visible row's line continues on the next row.
    bool row_wrapped(std::uint16_t row) const;
    // Changes whenever the visible row's content changes (a view may cache
    // what it drew for a row under this stamp); a scrollback row keeps the
    // stamp it had on the screen.
    std::uint64_t row_stamp(std::uint16_t row) const;

    // The same by absolute line; false (and `out` untouched) for a line not
    // held.
    bool read_line(std::uint64_t line, std::vector<Cell>& out) const;
    bool line_wrapped(std::uint64_t line) const;

    // The text from `start` to `end` (end column exclusive), lines joined by
    // "\n" except over a soft wrap. None when a column lies beyond the
    // column count, the start comes after the end, the start line was
    // dropped, or the end line is not yet there.
    std::optional<std::string> text_between(LinePosition start, LinePosition end) const;

    struct Impl;

private:
    friend void detail::use_plain_text_shortcut(TerminalScreen& screen, bool on);
    friend std::uint64_t detail::plain_text_cells(const TerminalScreen& screen);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorlinth_terminal
