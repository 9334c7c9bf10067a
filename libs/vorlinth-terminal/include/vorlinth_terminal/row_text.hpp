#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "vorlinth_terminal/cell.hpp"

namespace vorlinth_terminal {

// The text of a row over the columns [from, from + width): the right half
// of a wide character is skipped; a cell with text contributes it, preceded
// by one space per blank cell since the previous cell with text in the
// range. Blanks after the last text contribute nothing.
std::string row_text(std::span<const Cell> cells, std::size_t from, std::size_t width);

// The whole row with every blank cell as one space and the right half of a
// wide character as nothing (what search and link detection read).
std::string row_text_with_blanks(std::span<const Cell> cells);

}  // namespace vorlinth_terminal
