#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

// Both ends inclusive, start first.
struct SelectionRange {
    LinePosition start;
    LinePosition end;

    friend bool operator==(const SelectionRange&, const SelectionRange&) = default;
};

// A terminal view's selection, in absolute lines so that it stays on its
// text while output scrolls.
struct TerminalSelection {
    // Where the current selection began, or where the last plain click landed.
    std::optional<LinePosition> anchor;
    // The anchor in use while a drag is in progress.
    std::optional<LinePosition> drag_anchor;
    std::optional<SelectionRange> range;
    // The selection's text at the end of the previous frame.
    std::optional<std::string> text;
    // GUI time in seconds of the last drag auto-scroll step.
    double last_autoscroll = 0.0;
    // Column count and alternate-screen mode when the selection was stored.
    std::uint16_t cols = 0;
    bool block = false;
    bool alternate = false;

    friend bool operator==(const TerminalSelection&, const TerminalSelection&) = default;
};

// Orders two positions: in block mode the start takes the smaller line and
// the smaller column, else the earlier position is the start.
SelectionRange normalize_selection(LinePosition p, LinePosition q, bool block);

// Starts (or, with `extend`, extends from the existing anchor or range start)
// a selection at (line, col).
void selection_begin(TerminalSelection& selection, std::uint64_t line, std::uint16_t col, bool extend, bool block);
// Moves the free end to (line, col) from the drag anchor, else the anchor.
void selection_extend(TerminalSelection& selection, std::uint64_t line, std::uint16_t col);
// The selected text; none without a range or when a line is no longer held.
// A block selection gives one piece per line, joined by "\n".
std::optional<std::string> selection_text(const TerminalSelection& selection, const TerminalScreen& screen);

// Empties every field.
void clear_selection(TerminalSelection& selection);

// The per-frame validity check: the selection is dropped when the column
// count or the alternate-screen mode changed since it was stored, when its
// text can no longer be read, or when the text changed (new output over it).
// Then `cols` and `alternate` take the screen's values.
void refresh_selection(TerminalSelection& selection, const TerminalScreen& screen);

// The cell under a pointer as an absolute position: `row` and `col` are
// clamped into the grid, and the right half of a wide character counts as its
// left half.
LinePosition cell_under_pointer(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col);

// The visible screen from the top visible row's first column to the bottom
// visible row's last (SelectAll).
SelectionRange visible_screen_range(const TerminalScreen& screen);

}  // namespace vorlinth_terminal
