#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_terminal/cell.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

// A web link on one visible row: its text as shown and its first and last
// columns.
struct LinkAtCell {
    std::string text;
    std::uint16_t first_col = 0;
    std::uint16_t last_col = 0;

    friend bool operator==(const LinkAtCell&, const LinkAtCell&) = default;
};

// A word's first and last cells (inclusive); they may lie on different rows
// when the word runs over a soft wrap.
struct WordAtCell {
    std::uint16_t start_row = 0;
    std::uint16_t start_col = 0;
    std::uint16_t end_row = 0;
    std::uint16_t end_col = 0;

    friend bool operator==(const WordAtCell&, const WordAtCell&) = default;
};

// The "https://" or "http://" link that covers `col` of visible row `row`. A
// link ends before white space, a quotation mark, an apostrophe, "<" or ">",
// loses trailing ) , . : ; ] } and never continues on the next row.
std::optional<LinkAtCell> url_at_cell(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col,
                                      std::uint16_t cols);

// Whether a cell belongs to a word: the right half of a wide character does;
// a blank, white space or one of ( ) [ ] { } < > , ; | ' " ` does not.
bool is_word_char(const Cell& cell);

// The word around a visible cell, following soft wraps both ways.
std::optional<WordAtCell> word_at_cell(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col,
                                       std::uint16_t cols);

// A run of underlined cells on one visible row (typed into the terminal with
// Ctrl+click).
struct UnderlinedRun {
    std::string text;
    std::uint16_t first_col = 0;
    std::uint16_t last_col = 0;

    friend bool operator==(const UnderlinedRun&, const UnderlinedRun&) = default;
};

// Runs whose trimmed text is empty, 4,097 bytes or longer, or that hold a
// control character give none.
std::optional<UnderlinedRun> underlined_run_at(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col);

}  // namespace vorlinth_terminal
