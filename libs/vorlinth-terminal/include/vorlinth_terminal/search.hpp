#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

// `text` lower-cased one character per character (ICU's simple mapping), so
// that positions in it are character positions in `text`. Ill-formed UTF-8
// becomes U+FFFD.
std::u32string lower_text_chars(std::string_view text);

// Where `query` occurs in `text`, as (start, end) character positions, end
// exclusive. Both sides are lower-cased character by character; after a
// match the scan continues behind it. An empty query, or a text shorter than
// the query, gives none.
std::vector<std::pair<std::size_t, std::size_t>> find_text_occurrences(std::string_view text, std::string_view query);

// A terminal view's search, kept between frames.
struct TerminalSearchState {
    // Lines that matched at the last jump; empty until a jump and after the
    // query changes.
    std::optional<std::size_t> match_lines;
    std::string query;
    bool open = false;
    // One-shot request for the bar to focus its field.
    bool focus_query = false;
    // The last jump found no further match in its direction.
    bool at_end = false;

    friend bool operator==(const TerminalSearchState&, const TerminalSearchState&) = default;
};

enum class SearchDirection : std::uint8_t {
    Older,  // upward
    Newer,  // downward
};

// Every line of the scrollback and the screen, oldest first, as search reads
// them: each blank cell one space, the right half of a wide character
// nothing. Index 0 is the oldest scrollback line; index scrollback_len() is
// the live screen's top row.
std::vector<std::string> collect_search_lines(const TerminalScreen& screen);

// Jumps to the nearest line above (Older) or below (Newer) the top visible
// line that holds the query, making it the top line (a match on the live
// screen shows the live screen). Without one the view stays and `at_end` is
// set. Records the number of matching lines. Nothing happens for an empty
// query.
void search_jump(TerminalSearchState& search, TerminalScreen& screen, SearchDirection direction);

}  // namespace vorlinth_terminal
