#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ui_toolkit {

// Where a text may be split, as byte offsets into its UTF-8: every boundary
// between user-perceived characters (a Hangul syllable spelled in jamo, an
// emoji with its modifiers and joiners count as one), and the starts and
// ends of its words. Each list is ascending; `graphemes` holds 0 and the
// text's size.
struct TextBreaks {
    std::vector<std::size_t> graphemes{};
    std::vector<std::size_t> word_starts{};
    std::vector<std::size_t> word_ends{};

    // The grapheme boundary after (before) `pos`; the text's end (0) at the
    // end (start).
    std::size_t next_grapheme(std::size_t pos) const;
    std::size_t prev_grapheme(std::size_t pos) const;
    // The last grapheme boundary at or before `pos`.
    std::size_t floor_grapheme(std::size_t pos) const;
    // The end of the word at or after `pos`; the text's end when none.
    std::size_t next_word_end(std::size_t pos) const;
    // The start of the word before `pos`; 0 when none.
    std::size_t prev_word_start(std::size_t pos) const;
};

TextBreaks text_breaks(std::string_view text);

}  // namespace ui_toolkit
