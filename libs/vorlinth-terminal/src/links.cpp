#include "vorlinth_terminal/links.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal {
namespace {

struct RowChar {
    char32_t ch;
    std::uint16_t col;
};

// The row as (character, column) pairs: every code point of a cell with its
// column, one space for a blank cell, nothing for a right half.
std::vector<RowChar> row_chars(const std::vector<Cell>& cells, std::uint16_t cols) {
    std::vector<RowChar> out;
    out.reserve(cols);
    for (std::uint16_t c = 0; c < cols && c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        if (cell.wide_continuation) continue;
        if (cell.blank()) {
            out.push_back({U' ', c});
            continue;
        }
        for (std::size_t i = 0; i < cell.text.count; ++i)
            out.push_back({cell.text.chars[i], c});
    }
    return out;
}

bool ends_link(char32_t c) {
    return vorlinth_domain::is_white_space(c) || c == U'"' || c == U'\'' || c == U'<' || c == U'>';
}

bool trimmed_from_link(char32_t c) {
    return c == U')' || c == U',' || c == U'.' || c == U':' || c == U';' || c == U']' || c == U'}';
}

char32_t ascii_lower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

bool scheme_at(const std::vector<RowChar>& chars, std::size_t i, std::u32string_view scheme) {
    if (chars.size() - i < scheme.size()) return false;
    for (std::size_t k = 0; k < scheme.size(); ++k)
        if (ascii_lower(chars[i + k].ch) != scheme[k]) return false;
    return true;
}

}  // namespace

std::optional<LinkAtCell> url_at_cell(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col,
                                      std::uint16_t cols) {
    std::vector<Cell> cells;
    screen.read_row(row, cells);
    const std::vector<RowChar> chars = row_chars(cells, cols);
    static constexpr std::array<std::u32string_view, 2> kSchemes{U"https://", U"http://"};
    for (const auto scheme : kSchemes) {
        std::size_t i = 0;
        while (i < chars.size()) {
            if (!scheme_at(chars, i, scheme)) {
                ++i;
                continue;
            }
            const std::size_t e = i + scheme.size();
            std::size_t l = e;
            while (l < chars.size() && !ends_link(chars[l].ch))
                ++l;
            bool found = l > e;
            while (found && trimmed_from_link(chars[l - 1].ch)) {
                if (l - 1 <= e)
                    found = false;
                else
                    --l;
            }
            if (found && col >= chars[i].col && col <= chars[l - 1].col) {
                LinkAtCell link;
                for (std::size_t k = i; k < l; ++k)
                    append_utf8(link.text, chars[k].ch);
                link.first_col = chars[i].col;
                link.last_col = chars[l - 1].col;
                return link;
            }
            i = found ? std::max(l, i + 1) : i + 1;
        }
    }
    return std::nullopt;
}

}  // namespace vorlinth_terminal
