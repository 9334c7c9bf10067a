/*
 * Finds the word under a cell and returns its inclusive bounds. From the starting cell it widens
 * first backwards, then forwards, one cell at a time, crossing a row's edge only where the screen
 * says that the line wrapped. It looks at visible rows only, so a word that began in the
 * scrollback is cut at row 0.
 */
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/links.hpp"

namespace vorlinth_terminal {
namespace {

bool is_word_delimiter(char32_t c) {
    switch (c) {
        case U'(':
        case U')':
        case U'[':
        case U']':
        case U'{':
        case U'}':
        case U'<':
        case U'>':
        case U',':
        case U';':
        case U'|':
        case U'\'':
        case U'"':
        case U'`':
            return true;
        default:
            return vorlinth_domain::is_white_space(c);
    }
}

// Visible rows read once each while a word is followed across them.
class RowReader {
public:
    explicit RowReader(const TerminalScreen& screen) : screen_(screen) {}

    // The pointer refers to the one cached row, so it holds only until a cell of another row is
    // asked for. Null means outside the screen.
    const Cell* cell(std::uint16_t row, std::uint16_t col) {
        if (row >= screen_.rows()) return nullptr;
        if (row != row_) {
            screen_.read_row(row, cells_);
            row_ = row;
        }
        return col < cells_.size() ? &cells_[col] : nullptr;
    }

private:
    const TerminalScreen& screen_;
    std::vector<Cell> cells_;
    // -1 equals no row number, so the first call reads its row.
    int row_ = -1;
};

}  // namespace

bool is_word_char(const Cell& cell) {
    // Tested before blank() so that the right half of a wide character does not end the word.
    if (cell.wide_continuation) return true;
    if (cell.blank()) return false;
    return !is_word_delimiter(cell.text.first());
}

std::optional<WordAtCell> word_at_cell(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col,
                                       std::uint16_t cols) {
    RowReader reader(screen);
    const auto word_char = [&](std::uint16_t r, std::uint16_t c) {
        const Cell* cell = c < cols ? reader.cell(r, c) : nullptr;
        return cell != nullptr && is_word_char(*cell);
    };
    if (cols == 0 || !word_char(row, col)) return std::nullopt;

    WordAtCell word{row, col, row, col};
    for (;;) {
        if (word.start_col > 0) {
            if (!word_char(word.start_row, word.start_col - 1)) break;
            --word.start_col;
        } else {
            // The wrap flag belongs to the upper row of a pair: going up asks about the row above,
            // going down about the current one. At 10 columns, a word at (1, 0) goes on at (0, 9).
            const bool continues =
                word.start_row > 0 && screen.row_wrapped(word.start_row - 1) && word_char(word.start_row - 1, cols - 1);
            if (!continues) break;
            --word.start_row;
            word.start_col = cols - 1;
        }
    }
    for (;;) {
        if (word.end_col + 1 < cols) {
            if (!word_char(word.end_row, word.end_col + 1)) break;
            ++word.end_col;
        } else {
            const bool continues =
                word.end_row + 1 < screen.rows() && screen.row_wrapped(word.end_row) && word_char(word.end_row + 1, 0);
            if (!continues) break;
            ++word.end_row;
            word.end_col = 0;
        }
    }
    return word;
}

}  // namespace vorlinth_terminal
