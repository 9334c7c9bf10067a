// Where libvterm 0.1.4 departs from the VT100 and xterm rules, the screen
// follows the rules itself: the sequence guard hands it the sequences
// concerned (see `GuardSink`).
//
// - CUU and CPL stop at the top margin when the cursor starts at or below
//   it, CUD and CNL at the bottom margin when it starts at or above it;
//   elsewhere at the screen's edge. libvterm stops them at the screen's
//   edges unless origin mode is on.
// - DECCOLM: DEC's terminals switch to 132 (or back to 80) columns and
//   erase the screen, reset the margins and home the cursor; xterm ignores
//   it unless CSI ? 40 h allows it, and then resizes its window. A tab
//   cannot resize its window, so the width stays here but the rest is done
//   as DEC's terminals do. libvterm ignores it.
// - IL and DL move the cursor to the left margin (DEC's VT102 and later,
//   xterm) when the cursor is inside the scroll region (and the left and
//   right margins while they are on), the only place they move lines;
//   libvterm leaves the cursor's column as it was.
// - The cursor position report counts from the scroll region's top and the
//   left margin while origin mode is on; libvterm's and the plain report
//   count from the screen's corner.
//
// libvterm keeps the scroll region and origin mode to itself; it reports
// them to DECRQSS and DECRQM, which the screen asks (its answers never leave
// the screen) once after anything that may have changed them.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "screen_impl.hpp"

namespace vorlinth_terminal {
namespace {

constexpr std::string_view kCancel = "\x18";
// DECRQSS for DECSTBM; the answer is "ESC P 1 $ r <top> ; <bottom> r ESC \".
constexpr std::string_view kAskRegion = "\x1bP$qr\x1b\\";
constexpr std::string_view kRegionAnswer = "\x1bP1$r";
// DECRQSS for DECSLRM; the answer is "ESC P 1 $ r <left> ; <right> s ESC \".
constexpr std::string_view kAskSideMargins = "\x1bP$qs\x1b\\";
constexpr int kOriginMode = 6;        // DECOM
constexpr int kSideMarginsMode = 69;  // DECLRMM

// The numbers of an answer from `from` on, separated by ";".
std::vector<int> answer_numbers(std::string_view answer, std::size_t from) {
    std::vector<int> numbers;
    while (from < answer.size()) {
        int value = 0;
        const auto [end, error] = std::from_chars(answer.data() + from, answer.data() + answer.size(), value);
        if (error != std::errc()) break;
        numbers.push_back(value);
        from = static_cast<std::size_t>(end - answer.data());
        if (from >= answer.size() || answer[from] != ';') break;
        ++from;
    }
    return numbers;
}

bool mode_set(std::string_view answer) {
    const std::vector<int> numbers = answer_numbers(answer, answer.find('?') + 1);
    return numbers.size() == 2 && numbers[1] == 1;
}

}  // namespace

std::string TerminalScreen::Impl::probe_query(std::string_view query) {
    probing = true;
    probe_output.clear();
    feed_raw(query);
    probing = false;
    return probe_output;
}

void TerminalScreen::Impl::learn_margins() {
    const int rows = active().rows();
    region_top = 0;
    region_bottom = rows - 1;
    const std::string region = probe_query(kAskRegion);
    if (region.starts_with(kRegionAnswer)) {
        const std::vector<int> numbers = answer_numbers(region, kRegionAnswer.size());
        if (numbers.size() == 2) {
            region_top = std::clamp(numbers[0] - 1, 0, rows - 1);
            region_bottom = std::clamp(numbers[1] - 1, region_top, rows - 1);
        }
    }
    origin_mode = dec_mode_set(kOriginMode);
    margins_known = true;
}

// DECRQM; the answer is "CSI ? <mode> ; <1 set, 2 reset> $ y".
bool TerminalScreen::Impl::dec_mode_set(int mode) {
    return mode_set(probe_query(fmt::format("\x1b[?{}$p", mode)));
}

std::optional<std::pair<int, int>> TerminalScreen::Impl::side_margins() {
    if (!dec_mode_set(kSideMarginsMode)) return std::nullopt;
    const std::string margins = probe_query(kAskSideMargins);
    if (!margins.starts_with(kRegionAnswer)) return std::nullopt;
    const std::vector<int> numbers = answer_numbers(margins, kRegionAnswer.size());
    if (numbers.size() != 2) return std::nullopt;
    const int last_col = active().cols() - 1;
    const int left = std::clamp(numbers[0] - 1, 0, last_col);
    return std::pair{left, std::clamp(numbers[1] - 1, left, last_col)};
}

int TerminalScreen::Impl::left_margin() {
    const auto margins = side_margins();
    return margins ? margins->first : 0;
}

bool TerminalScreen::Impl::move_vertically(std::uint8_t final_byte, std::uint32_t count) {
    // libvterm holds the sequence but its final byte: what it is asked here
    // must wait for the sequence to be cancelled.
    const bool cancelled = !margins_known;
    if (cancelled) {
        feed_raw(kCancel);
        learn_margins();
    }
    const VTermPos pos = raw_cursor();
    const int last_row = active().rows() - 1;
    const int row = std::clamp(pos.row, 0, last_row);
    const int rows_moved = static_cast<int>(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(last_row) + 1));
    const bool up = final_byte == 'A' || final_byte == 'F';
    int target = 0;
    int at_edges = 0;  // where libvterm would put it
    if (up) {
        target = std::max(row - rows_moved, row >= region_top ? region_top : 0);
        at_edges = std::max(row - rows_moved, 0);
    } else {
        target = std::min(row + rows_moved, row <= region_bottom ? region_bottom : last_row);
        at_edges = std::min(row + rows_moved, last_row);
    }
    // In origin mode libvterm keeps the cursor inside the region itself.
    if (origin_mode || target == at_edges) {
        if (cancelled) feed_raw(fmt::format("\x1b[{}{}", count, static_cast<char>(final_byte)));
        return cancelled;
    }
    if (!cancelled) feed_raw(kCancel);
    const bool to_first_column = final_byte == 'E' || final_byte == 'F';
    feed_raw(fmt::format("\x1b[{};{}H", target + 1, to_first_column ? 1 : std::max(pos.col, 0) + 1));
    return true;
}

void TerminalScreen::Impl::lines_moved() {
    if (!margins_known) learn_margins();
    const VTermPos pos = raw_cursor();
    // libvterm moves no lines, as the rule says, for a cursor outside the
    // region.
    if (pos.row < region_top || pos.row > region_bottom) return;
    const auto margins = side_margins();
    if (margins && (pos.col < margins->first || pos.col > margins->second)) return;
    // CHA counts from the left margin in origin mode; it also ends a wrap
    // that was waiting.
    const int column = origin_mode || !margins ? 1 : margins->first + 1;
    feed_raw(fmt::format("\x1b[{}G", column));
}

void TerminalScreen::Impl::column_mode() {
    std::string steps = "\x1b[2J\x1b[r";
    // With left and right margins on, CSI s (no parameters) resets them.
    if (dec_mode_set(kSideMarginsMode)) steps += "\x1b[s";
    steps += "\x1b[H";
    feed_raw(steps);
    margins_known = false;
}

CursorPosition TerminalScreen::reported_cursor() {
    CursorPosition pos = cursor();
    if (!impl_->margins_known) impl_->learn_margins();
    if (!impl_->origin_mode) return pos;
    pos.row = static_cast<std::uint16_t>(std::max(pos.row - impl_->region_top, 0));
    pos.col = static_cast<std::uint16_t>(std::max(pos.col - impl_->left_margin(), 0));
    return pos;
}

}  // namespace vorlinth_terminal
