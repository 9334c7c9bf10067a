#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_terminal/selection.hpp"

namespace vorlinth_terminal_view {

// The end of a primary-button drag: a selection of nothing but blanks is
// dropped; otherwise, with copy-on-select, its text (untrimmed) is what goes
// to the clipboard.
std::optional<std::string> finish_selection_drag(vorlinth_terminal::TerminalSelection& selection,
                                                 const vorlinth_terminal::TerminalScreen& screen, bool copy_on_select);

// A copy asked for from the keyboard: the text to copy (none for blanks
// only); the selection is dropped either way.
std::optional<std::string> take_selection_for_copy(vorlinth_terminal::TerminalSelection& selection,
                                                   const vorlinth_terminal::TerminalScreen& screen);

// Shift+click: the selection grows to the clicked cell; with copy-on-select
// the text to copy unless it is blanks only.
std::optional<std::string> extend_selection_by_click(vorlinth_terminal::TerminalSelection& selection,
                                                     const vorlinth_terminal::TerminalScreen& screen,
                                                     vorlinth_terminal::LinePosition cell, bool block,
                                                     bool copy_on_select);

// A plain click at a visible cell: the selection is dropped and the click
// becomes the anchor; a double click (without Ctrl) then selects the word
// there, across soft wraps. With copy-on-select the word is what to copy.
std::optional<std::string> click_selection(vorlinth_terminal::TerminalSelection& selection,
                                           const vorlinth_terminal::TerminalScreen& screen, std::uint16_t row,
                                           std::uint16_t col, bool double_click, bool copy_on_select);

}  // namespace vorlinth_terminal_view
