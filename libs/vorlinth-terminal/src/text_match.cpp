#include <unicode/uchar.h>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/search.hpp"

namespace vorlinth_terminal {

// One code point's lower-case form. ICU's simple mapping keeps one
// character per character, so positions in the lowered text are positions
// in the shown text (the full mapping would turn U+0130 into two).
std::u32string lower_text_chars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        const char32_t c = step.valid ? step.scalar : U'\uFFFD';
        if (c < 0x80)
            out.push_back((c >= U'A' && c <= U'Z') ? c + 32 : c);
        else
            out.push_back(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
        i += step.length;
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> find_text_occurrences(std::string_view text, std::string_view query) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    const std::u32string needle = lower_text_chars(query);
    if (needle.empty()) return found;
    const std::u32string haystack = lower_text_chars(text);
    std::size_t at = 0;
    while (haystack.size() >= needle.size() && at <= haystack.size() - needle.size()) {
        if (haystack.compare(at, needle.size(), needle) == 0) {
            found.emplace_back(at, at + needle.size());
            at += needle.size();
        } else {
            ++at;
        }
    }
    return found;
}

}  // namespace vorlinth_terminal
