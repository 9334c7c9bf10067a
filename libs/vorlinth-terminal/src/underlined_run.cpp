/*
 * Finds the underlined stretch around one cell of a row by widening from that cell in both
 * directions, then collects its text; the columns returned are inclusive and the run stays within
 * its row.
 */
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/links.hpp"

namespace vorlinth_terminal {
namespace {

// Compared with UTF-8 bytes, not cells: 4096 bytes pass and 4097 do not.
constexpr std::size_t kRunTextLimit = 4097;

bool qualifies(const std::vector<Cell>& cells, std::size_t col) {
    if (cells[col].underline && !cells[col].wide_continuation) return true;
    // A wide character's right half takes the underline of its left half, so a run cannot end
    // between the two.
    return cells[col].wide_continuation && col > 0 && cells[col - 1].underline;
}

}  // namespace

std::optional<UnderlinedRun> underlined_run_at(const TerminalScreen& screen, std::uint16_t row, std::uint16_t col) {
    std::vector<Cell> cells;
    screen.read_row(row, cells);
    if (col >= cells.size() || !qualifies(cells, col)) return std::nullopt;
    std::size_t first = col;
    std::size_t last = col;
    while (first > 0 && qualifies(cells, first - 1))
        --first;
    while (last + 1 < cells.size() && qualifies(cells, last + 1))
        ++last;

    UnderlinedRun run{{}, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)};
    for (std::size_t c = first; c <= last; ++c) {
        if (cells[c].wide_continuation) continue;
        if (cells[c].blank())
            run.text.push_back(' ');
        else
            cells[c].text.append_utf8(run.text);
    }
    // Blank cells became spaces above, so a run of underlined blanks alone trims to nothing.
    if (vorlinth_domain::trim_ws(run.text).empty() || run.text.size() >= kRunTextLimit ||
        vorlinth_domain::has_control(run.text))
        return std::nullopt;
    return run;
}

}  // namespace vorlinth_terminal
