/*
 * Runs a terminal's output through the sequence guard into libvterm and answers queries from the
 * grids, the scrollback and libvterm's own state. `feed` gives the guard the Impl as its sink, so
 * the guard calls back into methods such as `soft_reset` and `set_title` while it reads. Rows are
 * addressed either by absolute line, which stays the same while older rows are dropped, or by
 * visible row, which depends on the scroll offset. Some modes are read by having libvterm encode a
 * key and looking at the bytes.
 */
#include "vorlinth_terminal/terminal_screen.hpp"

#include <algorithm>

#include "screen_impl.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal {
namespace {

// Scrollback rows never change, so their absolute line names their content;
// the top bit keeps these stamps apart from the grid rows' counter.
constexpr std::uint64_t kScrollbackStamp = std::uint64_t{1} << 63;

// A size of 0 becomes 1, so the upper bounds in `cursor`, such as rows() - 1, never fall below 0.
std::uint16_t at_least_one(std::uint16_t n) {
    return std::max<std::uint16_t>(n, 1);
}

}  // namespace

TerminalScreen::Impl::Impl(std::uint16_t rows, std::uint16_t cols, std::size_t scrollback_capacity)
    : primary(rows, cols), alternate(rows, cols), scrollback(scrollback_capacity) {
    // The order matters: UTF-8 is switched on before the reset because the reset picks the
    // decoders by it, and the callbacks are in place by then, so they see what the reset reports.
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, detail::on_output, this);
    state = vterm_obtain_state(vt);
    vterm_state_set_callbacks(state, &detail::state_callbacks(), this);
    vterm_state_reset(state, 1);
}

TerminalScreen::Impl::~Impl() {
    vterm_free(vt);
}

void TerminalScreen::Impl::feed_raw(std::string_view bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
}

void TerminalScreen::Impl::soft_reset() {
    // The 0 asks for a soft reset, which leaves the screen's contents alone; the constructor's 1
    // is the hard one. Margins are among what it resets, so the remembered ones no longer count.
    vterm_state_reset(state, 0);
    margins_known = false;
}

void TerminalScreen::Impl::set_title(std::string_view text) {
    // The limit counts bytes and can split a character, so the cut comes before the conversion,
    // which then sees the broken tail.
    title = vorlinth_domain::lossy_utf8(text.substr(0, detail::kTitleLimit));
}

void TerminalScreen::Impl::push_to_scrollback(detail::GridRow& row) {
    // The push comes first because the limit below is the new size: at offset 10 of 10 rows, a
    // push that makes 11 moves the offset to 11, while one that leaves the size at 10 keeps it at
    // 10.
    scrollback.push(row);
    // A view scrolled back keeps showing the same lines.
    if (scroll_offset > 0) scroll_offset = std::min(scroll_offset + 1, scrollback.size());
}

VTermPos TerminalScreen::Impl::raw_cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    return pos;
}

// Asks libvterm what it would send for a key, without that counting as input: `probing` marks the
// output as a probe while the call runs, and the text is complete when the call returns.
// `probe_output` is shared with `bracketed_paste`, so it is cleared first and returned as a copy.
std::string TerminalScreen::Impl::probe_keyboard(VTermKey key) const {
    probing = true;
    probe_output.clear();
    vterm_keyboard_key(vt, key, VTERM_MOD_NONE);
    probing = false;
    return probe_output;
}

bool TerminalScreen::Impl::read_line(std::uint64_t line, std::vector<Cell>& out) const {
    const std::uint64_t first = alternate_on ? 0 : scrollback.dropped();
    const detail::Grid& grid = active();
    if (line < first || line - first >= history() + grid.rows()) return false;
    const std::size_t index = static_cast<std::size_t>(line - first);
    if (index < history()) {
        // The row is decoded for the grid's present width, whatever the width was when it was
        // pushed.
        scrollback.decode(index, grid.cols(), out);
        return true;
    }
    const detail::GridRow& row = grid.row(static_cast<std::uint16_t>(index - history()));
    out.resize(grid.cols());
    for (std::size_t c = 0; c < out.size(); ++c)
        out[c] = detail::to_cell(row, row.cells[c]);
    return true;
}

bool TerminalScreen::Impl::line_wrapped(std::uint64_t line) const {
    const std::uint64_t first = alternate_on ? 0 : scrollback.dropped();
    const detail::Grid& grid = active();
    if (line < first || line - first >= history() + grid.rows()) return false;
    const std::size_t index = static_cast<std::size_t>(line - first);
    if (index < history()) return scrollback.wrapped(index);
    return grid.row(static_cast<std::uint16_t>(index - history())).wrapped;
}

TerminalScreen::TerminalScreen(std::uint16_t rows, std::uint16_t cols, std::size_t scrollback_capacity)
    : impl_(std::make_unique<Impl>(at_least_one(rows), at_least_one(cols), scrollback_capacity)) {}

TerminalScreen::~TerminalScreen() = default;
// A move hands over the Impl without relocating it, so the `this` registered with libvterm's
// callbacks stays valid. The screen moved from has no Impl and may only be assigned to or
// destroyed.
TerminalScreen::TerminalScreen(TerminalScreen&&) noexcept = default;
TerminalScreen& TerminalScreen::operator=(TerminalScreen&&) noexcept = default;

void TerminalScreen::feed(std::string_view bytes) {
    impl_->guard.feed(bytes, *impl_);
}

void TerminalScreen::resize(std::uint16_t rows, std::uint16_t cols) {
    rows = at_least_one(rows);
    cols = at_least_one(cols);
    const std::uint16_t old_rows = this->rows();
    const std::uint16_t old_cols = this->cols();
    if (rows == old_rows && cols == old_cols) return;
    // Cleared before `vterm_set_size` and read right after it, so the count covers this resize
    // alone.
    impl_->rows_moved_by_resize = 0;
    impl_->margins_known = false;
    vterm_set_size(impl_->vt, rows, cols);
    const int moved = impl_->rows_moved_by_resize;
    // Growth that moves no rows needs no settling. Settling may send libvterm sequences of its
    // own, so the guard is told afterwards; otherwise it would go on reading a sequence that
    // libvterm has already left.
    if (moved > 0 || rows < old_rows || cols < old_cols) {
        detail::settle_after_resize(*impl_, moved, rows < old_rows);
        impl_->guard.after_own_sequences();
    }
}

std::uint16_t TerminalScreen::rows() const {
    return impl_->primary.rows();
}

std::uint16_t TerminalScreen::cols() const {
    return impl_->primary.cols();
}

CursorPosition TerminalScreen::cursor() const {
    const VTermPos pos = impl_->raw_cursor();
    return {static_cast<std::uint16_t>(std::clamp(pos.row, 0, rows() - 1)),
            static_cast<std::uint16_t>(std::clamp(pos.col, 0, cols() - 1))};
}

bool TerminalScreen::application_cursor() const {
    // The Up key is ESC O A in application mode and ESC [ A otherwise.
    return impl_->probe_keyboard(VTERM_KEY_UP) == "\x1bOA";
}

bool TerminalScreen::application_keypad() const {
    return impl_->probe_keyboard(VTERM_KEY_KP_0) != "0";
}

bool TerminalScreen::new_line_mode() const {
    // Enter sends CR LF while new line mode is set and a lone CR otherwise.
    return impl_->probe_keyboard(VTERM_KEY_ENTER) == "\r\n";
}

bool TerminalScreen::reverse_video() const {
    return impl_->reverse_video;
}

bool TerminalScreen::cursor_hidden() const {
    return !impl_->cursor_visible;
}

bool TerminalScreen::alternate_screen() const {
    return impl_->alternate_on;
}

bool TerminalScreen::bracketed_paste() const {
    impl_->probing = true;
    impl_->probe_output.clear();
    // libvterm writes the start marker only while bracketed paste is on, so any output at all
    // means yes.
    vterm_keyboard_start_paste(impl_->vt);
    impl_->probing = false;
    return !impl_->probe_output.empty();
}

const std::string& TerminalScreen::title() const {
    return impl_->title;
}

std::size_t TerminalScreen::scrollback_capacity() const {
    return impl_->alternate_on ? 0 : impl_->scrollback.capacity();
}

std::size_t TerminalScreen::scrollback_len() const {
    return impl_->history();
}

std::uint64_t TerminalScreen::dropped_rows() const {
    return impl_->alternate_on ? 0 : impl_->scrollback.dropped();
}

std::size_t TerminalScreen::scroll_offset() const {
    return impl_->offset();
}

void TerminalScreen::set_scroll_offset(std::size_t offset) {
    // On the alternate screen the call does nothing, and the primary screen's offset is kept.
    if (!impl_->alternate_on) impl_->scroll_offset = std::min(offset, impl_->scrollback.size());
}

std::size_t TerminalScreen::scrollback_memory() const {
    return impl_->scrollback.memory();
}

Cell TerminalScreen::cell(std::uint16_t row, std::uint16_t col) const {
    if (row >= rows() || col >= cols()) return Cell{};
    // With 100 rows of history and an offset of 3, row 0 is index 97 in the scrollback and row 3
    // is index 100, the grid's first row.
    const std::size_t index = impl_->history() - impl_->offset() + row;
    if (index >= impl_->history()) {
        const detail::GridRow& grid_row = impl_->active().row(static_cast<std::uint16_t>(index - impl_->history()));
        return detail::to_cell(grid_row, grid_row.cells[col]);
    }
    // Decodes the whole row into a buffer shared by all calls to get one cell; `read_row` gets a
    // full row with a single decode.
    impl_->scrollback.decode(index, cols(), impl_->line_cells);
    return impl_->line_cells[col];
}

void TerminalScreen::read_row(std::uint16_t row, std::vector<Cell>& out) const {
    if (row >= rows() || !impl_->read_line(top_visible_line() + row, out)) out.assign(cols(), Cell{});
}

bool TerminalScreen::row_wrapped(std::uint16_t row) const {
    return row < rows() && impl_->line_wrapped(top_visible_line() + row);
}

std::uint64_t TerminalScreen::row_stamp(std::uint16_t row) const {
    if (row >= rows()) return 0;
    const std::size_t index = impl_->history() - impl_->offset() + row;
    // The sum keeps a row's stamp steady as older rows go: index 5 with 100 dropped and index 3
    // with 102 dropped both give 105 under the top bit.
    if (index < impl_->history()) return kScrollbackStamp | (dropped_rows() + index);
    return impl_->active().row(static_cast<std::uint16_t>(index - impl_->history())).stamp;
}

bool TerminalScreen::read_line(std::uint64_t line, std::vector<Cell>& out) const {
    return impl_->read_line(line, out);
}

bool TerminalScreen::line_wrapped(std::uint64_t line) const {
    return impl_->line_wrapped(line);
}

}  // namespace vorlinth_terminal
