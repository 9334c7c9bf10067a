/*
 * Filters and orders command palette entries for a typed query. The query is split into lower-case
 * words, each word is scored against an entry's text fields, and an entry stays only if all its
 * words match somewhere. A contiguous run is tried before letters scattered in order, and a query
 * of Korean initial consonants can also match the initials of the title. Ranking sorts by score,
 * then recency, then input order, and puts always-listed entries last. Scoring works on decoded
 * code points, so positions and lengths do not count bytes.
 */
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <numeric>

#include "kestrune_ui_kit/menus/command_palette.hpp"

namespace kestrune_ui_kit::palette {
namespace {

std::u32string decode_lower(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // U8_NEXT yields a negative value for malformed UTF-8 and still advances, so the loop ends
        // and each bad sequence becomes one replacement character.
        if (c < 0) c = 0xfffd;
        out.push_back(static_cast<char32_t>(u_tolower(c)));
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    char buf[4];
    std::int32_t len = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buf), len, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(buf, static_cast<std::size_t>(len));
}

bool alnum(char32_t c) {
    return u_isalnum(static_cast<UChar32>(c)) || u_isalpha(static_cast<UChar32>(c));
}

// The 19 initial consonants of Hangul syllables as compatibility letters.
constexpr char32_t initial_jamo[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                             0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                             0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Favours matches at the start of the text, then after a non-alphanumeric character, then inside a
// word. For a length of 3 these give 1315 at position 0, 1161 at position 4 after a space, and
// 1011 at position 4 inside a word. The position penalty stops at 200.
std::int32_t contiguous_score(const std::u32string& text, std::size_t p, std::size_t len) {
    auto score = static_cast<std::int32_t>(5 * len) - static_cast<std::int32_t>(std::min<std::size_t>(p, 200));
    if (p == 0) return score + 1300;
    return score + (alnum(text[p - 1]) ? 1000 : 1150);
}

// Takes the leftmost possible place for each letter and gives up when one is missing. For "opl" in
// "open palette", "o" earns 30, the adjacent "p" 10 + 15, and "l" 10 less a gap of 5, which makes
// 60.
std::optional<std::int32_t> scattered_score(const std::u32string& text, const std::u32string& word) {
    std::int32_t score = 0;
    std::optional<std::size_t> previous;
    std::size_t from = 0;
    for (char32_t c : word) {
        const std::size_t j = text.find(c, from);
        if (j == std::u32string::npos) return std::nullopt;
        score += (j == 0 || !alnum(text[j - 1])) ? 30 : 10;
        if (!previous)
            score -= static_cast<std::int32_t>(std::min<std::size_t>(j, 10));
        else if (j == *previous + 1)
            score += 15;
        else
            score -= static_cast<std::int32_t>(std::min<std::size_t>(j - *previous - 1, 10));
        previous = j;
        // Searching on from the next position keeps the letters in order and makes a repeated
        // letter need a second occurrence.
        from = j + 1;
    }
    return score;
}

std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    // Adding as unsigned makes an overflow wrap around, where a signed addition would be undefined
    // behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::pair<bool, std::int32_t> match_score(std::string_view text_in, std::string_view word_in) {
    const std::u32string text = decode_lower(text_in);
    const std::u32string word = decode_lower(word_in);
    // An empty word matches everything with 0, while a word longer than the text cannot match even
    // scattered.
    if (word.empty()) return {true, 0};
    if (word.size() > text.size()) return {false, 0};
    if (std::size_t p = text.find(word); p != std::u32string::npos)
        return {true, contiguous_score(text, p, word.size())};
    auto s = scattered_score(text, word);
    return s ? std::pair{true, *s} : std::pair{false, 0};
}

bool is_initial_consonant_query(std::string_view word) {
    const std::u32string w = decode_lower(word);
    // One character outside the table, such as a full syllable or a vowel, makes this false; so
    // does an empty word.
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) {
        return std::find(std::begin(initial_jamo), std::end(initial_jamo), c) !=
               std::end(initial_jamo);
    });
}

std::string initial_consonants(std::string_view text) {
    std::string out;
    out.reserve((text.size() + 3) / 4);
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // Each initial covers 21 * 28 = 588 consecutive syllables. U+D55C lies 10588 past U+AC00,
        // which gives index 18, the last letter in the table. Other characters, and malformed
        // bytes, are copied unchanged.
        if (c >= 0xAC00 && c <= 0xD7A3)
            append_utf8(out, initial_jamo[(c - 0xAC00) / (21 * 28)]);
        else
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

std::vector<std::string> query_words(std::string_view query) {
    std::vector<std::string> words;
    std::string current;
    const auto* s = reinterpret_cast<const std::uint8_t*>(query.data());
    const auto n = static_cast<std::int32_t>(query.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (!current.empty()) words.push_back(std::exchange(current, {}));
            continue;
        }
        // Malformed input becomes the same replacement character that decode_lower produces, so
        // both sides of a comparison treat it alike.
        append_utf8(current, static_cast<char32_t>(c < 0 ? 0xfffd : u_tolower(c)));
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::optional<std::int32_t> score_item(const PaletteEntry& e, std::span<const std::string> words,
                                       bool initials_search) {
    std::int32_t total = 0;
    for (const std::string& word : words) {
        // The bonus makes the same match count for more in the title: "open" at the start scores
        // 1320 + 300 there, but 1320 - 50 in the subtitle.
        const std::pair<const std::string*, std::int32_t> fields[] = {
            {&e.title, 300}, {&e.keywords, 0}, {&e.subtitle, -50}, {&e.shortcut, -100}};
        std::optional<std::int32_t> best;
        for (auto [text, bonus] : fields) {
            auto [matched, score] = match_score(*text, word);
            if (matched) best = std::max(best.value_or(std::numeric_limits<std::int32_t>::min()), score + bonus);
        }
        if (initials_search && is_initial_consonant_query(word)) {
            auto [matched, score] = match_score(initial_consonants(e.title), word);
            // Initials earn 250, less than the title's 300, and replace the best field score only
            // if they are at least equal to it.
            if (matched && (!best || score + 250 >= *best)) best = score + 250;
        }
        // One unmatched word rejects the entry. With no words at all the loop never runs, and
        // every entry passes with 0.
        if (!best) return std::nullopt;
        total = wrapping_add(total, *best);
    }
    return total;
}

// Returns indices into entries, not the entries themselves. Always-listed entries skip scoring, so
// they appear even when the query matches nothing.
std::vector<std::size_t> rank(std::span<const PaletteEntry* const> entries,
                              std::span<const std::size_t> recent_position, std::span<const std::string> words,
                              bool initials_search) {
    struct Ranked {
        std::int32_t score;
        std::size_t recent;
        std::size_t index;
    };
    std::vector<Ranked> ranked;
    std::vector<std::size_t> always;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->always_listed) {
            always.push_back(i);
            continue;
        }
        if (auto s = score_item(*entries[i], words, initials_search))
            ranked.push_back(
                {*s, i < recent_position.size() ? recent_position[i] : std::numeric_limits<std::size_t>::max(), i});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.recent != b.recent) return a.recent < b.recent;
        // The index settles remaining ties, since std::sort does not keep the order of equal
        // elements.
        return a.index < b.index;
    });
    std::vector<std::size_t> order;
    order.reserve(ranked.size() + always.size());
    for (const Ranked& r : ranked)
        order.push_back(r.index);
    order.insert(order.end(), always.begin(), always.end());
    return order;
}

}  // namespace kestrune_ui_kit::palette
