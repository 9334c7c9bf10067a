// Feeds arbitrary output (through the query scanner) to a small screen, with
// resizes, scrolling back, selections, link, word and search look-ups in
// between, as the input says. Besides crashes it checks what must always
// hold: the cursor inside the grid, the scrollback within its capacity and
// the offset within the scrollback, every wide character followed by its
// right half, and text extraction over every line held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal/links.hpp"
#include "vorlinth_terminal/query_scanner.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

using namespace vorlinth_terminal;

namespace {

// Serves both as the scrollback capacity given to the screen and as the bound check() tests, so
// the two cannot drift apart.
constexpr std::size_t kCapacity = 40;

// Reading past the end is harmless: byte() gives 0 and bytes() gives what is left, perhaps
// nothing. at_ never passes size_, so the subtraction in bytes() cannot wrap. The views point into
// the fuzzer's buffer and own nothing.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void check(const TerminalScreen& screen) {
    const CursorPosition cursor = screen.cursor();
    if (cursor.row >= screen.rows() || cursor.col >= screen.cols()) __builtin_trap();
    if (screen.scrollback_len() > kCapacity) __builtin_trap();
    if (screen.scroll_offset() > screen.scrollback_len()) __builtin_trap();
    // Line numbers form a half-open range: 40 lines of scrollback above 24 rows must span exactly
    // 64.
    if (screen.end_line() - screen.first_line() != screen.scrollback_len() + screen.rows()) __builtin_trap();
    std::vector<Cell> cells;
    for (std::uint64_t line = screen.first_line(); line < screen.end_line(); ++line) {
        if (!screen.read_line(line, cells) || cells.size() != screen.cols()) __builtin_trap();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // The bounds test comes first, so cells[c + 1] is never read past the row; a wide
            // character in the last column therefore traps too. The next test is the mirror image
            // and catches a right half left without its character.
            if (cells[c].wide && (c + 1 >= cells.size() || !cells[c + 1].wide_continuation)) __builtin_trap();
            if (cells[c].wide_continuation && (c == 0 || !cells[c - 1].wide)) __builtin_trap();
            if (cells[c].text.count > kMaxCellChars) __builtin_trap();
        }
    }
    // The end line is the last one held, while the end column is one past the last cell.
    const auto all = screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()});
    if (!all) __builtin_trap();
}

void look_around(TerminalScreen& screen, Input& in) {
    // The modulo needs at least one row and one column. After any earlier step check() has shown
    // that, since no cursor lies inside an empty grid.
    const auto row = static_cast<std::uint16_t>(in.byte() % screen.rows());
    const auto col = static_cast<std::uint16_t>(in.byte() % screen.cols());
    if (const auto link = url_at_cell(screen, row, col, screen.cols()))
        if (link->first_col > col || link->last_col < col) __builtin_trap();
    // Only rows are compared: a word may span several, and its start column can then lie right of
    // col.
    if (const auto word = word_at_cell(screen, row, col, screen.cols()))
        if (word->start_row > row || word->end_row < row) __builtin_trap();
    underlined_run_at(screen, row, col);

    TerminalSelection selection;
    refresh_selection(selection, screen);
    const std::uint64_t top = screen.top_visible_line();
    selection_begin(selection, top + row, col, false, (in.byte() & 1) != 0);
    selection_extend(selection, top + in.byte() % screen.rows(), static_cast<std::uint16_t>(in.byte() % screen.cols()));
    if (!selection_text(selection, screen)) __builtin_trap();  // every line in view is held

    TerminalSearchState search;
    // The query is 0 to 3 bytes long, so an empty one and broken UTF-8 both occur.
    search.query = std::string(in.bytes(in.byte() % 4));
    search_jump(search, screen, (in.byte() & 1) ? SearchDirection::Older : SearchDirection::Newer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    TerminalScreen screen(static_cast<std::uint16_t>(1 + in.byte() % 24),
                          static_cast<std::uint16_t>(1 + in.byte() % 80), kCapacity);
    TerminalQueryScanner scanner;
    while (!in.empty()) {
        // Each pass takes at least this byte, so the loop ends. Values 0 to 4 fall to default and
        // feed output.
        switch (in.byte() % 8) {
            case 5:
                // Unlike at construction, zero rows or columns are asked for here.
                screen.resize(static_cast<std::uint16_t>(in.byte() % 30), static_cast<std::uint16_t>(in.byte() % 90));
                break;
            case 6:
                // Offsets reach 255, far beyond the capacity, so check() sees whether the screen
                // limits them.
                screen.set_scroll_offset(in.byte());
                break;
            case 7:
                look_around(screen, in);
                break;
            default: {
                const std::string replies = answer_terminal_queries(scanner, screen, in.bytes(1 + in.byte()));
                // The bound for one piece's replies uses the whole input's size: 100 bytes allow
                // 1600.
                if (replies.size() > size * 16) __builtin_trap();
                break;
            }
        }
        check(screen);
    }
    return 0;
}
