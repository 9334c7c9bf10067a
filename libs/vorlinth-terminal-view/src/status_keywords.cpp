#include "vorlinth_terminal_view/status_keywords.hpp"

#include <unicode/uchar.h>

#include <array>
#include <string>

#include "vorlinth_terminal/search.hpp"

namespace vorlinth_terminal_view {
namespace {

struct KeywordEntry {
    std::u32string_view word;
    StatusKind kind;
};

constexpr std::array<KeywordEntry, 16> kStatusKeywords{{
    {U"error", StatusKind::Error},
    {U"failed", StatusKind::Error},
    {U"failure", StatusKind::Error},
    {U"fatal", StatusKind::Error},
    {U"panic", StatusKind::Error},
    {U"denied", StatusKind::Error},
    {U"warning", StatusKind::Warning},
    {U"warn", StatusKind::Warning},
    {U"deprecated", StatusKind::Warning},
    {U"timeout", StatusKind::Warning},
    {U"success", StatusKind::Success},
    {U"succeeded", StatusKind::Success},
    {U"passed", StatusKind::Success},
    {U"ok", StatusKind::Success},
    {U"info", StatusKind::Info},
    {U"notice", StatusKind::Info},
}};

bool is_word_char(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    const auto cp = static_cast<UChar32>(c);
    if (u_isUAlphabetic(cp)) return true;
    const auto type = u_charType(cp);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The table's entry for a whole word, if it is one.
const KeywordEntry* keyword_of(std::u32string_view word) {
    for (const KeywordEntry& entry : kStatusKeywords)
        if (entry.word == word) return &entry;
    return nullptr;
}

}  // namespace

std::uint8_t status_palette_index(StatusKind kind) {
    switch (kind) {
        case StatusKind::Error:
            return 9;
        case StatusKind::Warning:
            return 11;
        case StatusKind::Success:
            return 10;
        case StatusKind::Info:
            return 12;
    }
    return 9;
}

std::vector<StatusKeyword> find_status_keywords(std::string_view row_text) {
    // Every keyword is made of word characters only, so one standing alone is
    // exactly a whole word: one pass over the words finds them all, in order,
    // and no two can overlap. The window looks at every row it draws, each
    // frame, so this is not a search per keyword.
    std::vector<StatusKeyword> found;
    const std::u32string text = vorlinth_terminal::lower_text_chars(row_text);
    const std::u32string_view view(text);
    for (std::size_t at = 0; at < text.size();) {
        if (!is_word_char(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && is_word_char(text[end]))
            ++end;
        if (const KeywordEntry* entry = keyword_of(view.substr(at, end - at)))
            found.push_back(StatusKeyword{at, end, entry->kind});
        at = end;
    }
    return found;
}

const StatusKeyword* status_keyword_at(const std::vector<StatusKeyword>& keywords, std::size_t position) {
    for (const StatusKeyword& k : keywords)
        if (position >= k.start && position < k.end) return &k;
    return nullptr;
}

}  // namespace vorlinth_terminal_view
