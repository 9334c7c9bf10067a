#pragma once

#include <vterm.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid.hpp"
#include "own_sequences.hpp"
#include "scrollback.hpp"
#include "sequence_guard.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

// The pen glyphs and erased cells take, mirrored from libvterm's callbacks.
struct Pen {
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::uint8_t attrs = 0;
};

struct TerminalScreen::Impl : detail::GuardSink {
    Impl(std::uint16_t rows, std::uint16_t cols, std::size_t scrollback_capacity);
    ~Impl() override;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    detail::Grid& active() { return alternate_on ? alternate : primary; }
    const detail::Grid& active() const { return alternate_on ? alternate : primary; }
    std::size_t history() const { return alternate_on ? 0 : scrollback.size(); }
    std::size_t offset() const { return alternate_on ? 0 : scroll_offset; }

    // Feeds bytes of our own making (used around a resize).
    void feed_raw(std::string_view bytes);

    // What the sequence guard hands on.
    void pass(std::string_view bytes) override { feed_raw(bytes); }
    void soft_reset() override;
    void set_title(std::string_view title) override;
    int repeat_width() const override { return last_glyph_width; }
    bool takes_plain_text() const override { return plain_text_shortcut; }
    std::size_t plain_text(std::string_view run) override;
    bool move_vertically(std::uint8_t final_byte, std::uint32_t count) override;
    void lines_moved() override;
    void column_mode() override;
    void margins_may_change() override { margins_known = false; }
    void save_cursor(const detail::CharacterSets& sets) override;
    detail::RestoredCursor restore_cursor() override;
    std::optional<detail::RestoredCursor> screen_mode(std::uint16_t mode, bool set,
                                                      const detail::CharacterSets& sets) override;
    void saved_cursor_unsure() override { vehicle = kNoSlot; }
    void after_full_reset() override;
    // Switches libvterm and the grids to the alternate screen or back; a
    // switch to it erases it only with `erase`.
    void switch_screen(bool to_alternate, bool erase);
    // How many of a plain run's first bytes can be written straight into the
    // grid (plain_text.cpp).
    std::size_t plain_cells(std::size_t run_size) const;
    void push_to_scrollback(detail::GridRow& row);
    // Reads an absolute line into `out`; false when it is not held.
    bool read_line(std::uint64_t line, std::vector<Cell>& out) const;
    bool line_wrapped(std::uint64_t line) const;
    // Cursor position as libvterm has it (it may lie outside the grid after
    // a restore; readers clamp).
    VTermPos raw_cursor() const;
    // The output libvterm produces for one keyboard call: how it would
    // encode a key tells the mode it is in.
    std::string probe_keyboard(VTermKey key) const;
    // libvterm's answer to a query of our own (DECRQSS, DECRQM); fed only
    // between sequences.
    std::string probe_query(std::string_view query);
    // The scroll region and origin mode as libvterm has them, asked again
    // after anything that may have changed them (vt_rules.cpp).
    void learn_margins();
    // Whether libvterm has a DEC private mode set (DECRQM).
    bool dec_mode_set(int mode);
    // The left and right margins (0-based) while they are on (DECLRMM).
    std::optional<std::pair<int, int>> side_margins();
    // The left margin (0-based) while left and right margins are on, else 0.
    int left_margin();

    VTerm* vt = nullptr;
    VTermState* state = nullptr;
    detail::Grid primary;
    detail::Grid alternate;
    detail::Scrollback scrollback;
    bool alternate_on = false;
    std::size_t scroll_offset = 0;
    std::uint64_t stamps = 0;
    Pen pen;
    bool cursor_visible = true;
    bool cursor_blink = true;
    int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;
    bool reverse_video = false;  // DECSCNM
    // An erase libvterm makes that the screen leaves out (switching to the
    // alternate screen without erasing it).
    bool keep_cells = false;

    // A saved cursor (DECSC), one per screen, as DEC's terminals and xterm
    // keep it. libvterm's own slot (one for both screens, position, pen and
    // cursor look only) carries the position and pen to a restore:
    // `vehicle` names the saved cursor it holds, if any.
    struct SavedCursor {
        VTermPos pos{0, 0};
        std::string pen = "\x1b[0m";
        std::string look = detail::cursor_look_sequence(VTERM_PROP_CURSORSHAPE_BLOCK, true, true);
        bool origin = false;
        bool autowrap = true;
        detail::CharacterSets sets;
    };
    static constexpr int kPrimarySlot = 0;
    static constexpr int kAlternateSlot = 1;
    static constexpr int kNoSlot = -1;
    std::array<SavedCursor, 2> saved{};
    int vehicle = kNoSlot;
    int active_slot() const { return alternate_on ? kAlternateSlot : kPrimarySlot; }
    std::string title;
    // The primary grid's cursor row while the alternate screen is on.
    std::uint16_t primary_cursor_row = 0;
    // Rows the last resize moved from the primary grid into the scrollback.
    std::uint16_t rows_moved_by_resize = 0;
    // The row whose last column took a glyph; when the next glyph lands at
    // column 0 of the row below it with no cursor move in between, the line
    // wrapped there.
    std::uint32_t pending_wrap = 0;
    // The width libvterm gave the last glyph: it repeats that glyph for REP,
    // and loops for ever while the width is 0 (before the first character,
    // or after a lone zero-width one; no reset clears it).
    int last_glyph_width = 0;

    // The scroll region's rows (first and last, 0-based) and origin mode,
    // while `margins_known`.
    bool margins_known = false;
    int region_top = 0;
    int region_bottom = 0;
    bool origin_mode = false;

    detail::SequenceGuard guard;
    // Off only in tests, which compare the screen with and without it.
    bool plain_text_shortcut = true;
    std::uint64_t plain_text_cells = 0;

    mutable bool probing = false;
    mutable std::string probe_output;
    mutable std::vector<Cell> line_cells;
};

namespace detail {
// libvterm's state callbacks (screen_callbacks.cpp).
const VTermStateCallbacks& state_callbacks();
void on_output(const char* bytes, std::size_t len, void* user);
// Moves the saved cursor up by `moved_up` rows and into the grid, and drops
// the scroll region of a screen that got fewer rows (screen_resize.cpp).
void settle_after_resize(TerminalScreen::Impl& screen, int moved_up, bool fewer_rows);
int on_resize(int rows, int cols, VTermPos* delta, void* user);
}  // namespace detail

}  // namespace vorlinth_terminal
