/*
 * Splits a line into words with shell-like quotes, backslashes and comments, in one pass from left
 * to right. Nothing is expanded: "$" and "`" are ordinary characters. An unclosed quote or a lone
 * backslash at the end gives no result at all, not a partial list.
 */
#include "vorlinth_exchange/shell_words.hpp"

#include <utility>

namespace vorlinth_exchange {
namespace {

constexpr bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

constexpr bool escapable_in_double_quotes(char c) {
    return c == '"' || c == '$' || c == '`' || c == '\\';
}

}  // namespace

std::optional<std::vector<std::string>> split_shell_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;  // also true for a word made only of empty quotes
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (is_separator(c)) {
            // The exchange hands over the word and leaves an empty one for the next.
            if (in_word) words.push_back(std::exchange(word, {}));
            in_word = false;
            ++i;
        } else if (c == '#' && !in_word) {
            // Only at the start of a word: "a #b" gives "a", while "a#b" stays one word.
            break;
        } else if (c == '\\') {
            if (i + 1 == line.size()) return std::nullopt;
            word += line[i + 1];
            in_word = true;
            i += 2;
        } else if (c == '\'') {
            // Nothing is escaped between single quotes, so the next one closes. Text on either
            // side joins the same word: a'b c'd gives "ab cd".
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(line.substr(i + 1, close - i - 1));
            in_word = true;
            i = close + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i == line.size()) return std::nullopt;
                const char q = line[i];
                if (q == '"') break;
                // Before any other character the backslash is kept, so "a\tb" in double quotes
                // keeps both the backslash and the "t".
                if (q == '\\' && i + 1 < line.size() && escapable_in_double_quotes(line[i + 1])) {
                    word += line[i + 1];
                    i += 2;
                } else {
                    word += q;
                    ++i;
                }
            }
            in_word = true;
            ++i;
        } else {
            word += c;
            in_word = true;
            ++i;
        }
    }
    // The last word has no separator after it to store it.
    if (in_word) words.push_back(std::move(word));
    return words;
}

}  // namespace vorlinth_exchange
