/*
 * Picks the plural form that a number takes in a given language. An argument arrives as text,
 * loses its surrounding white space and digit grouping, and is read as an unsigned number, which
 * the rule of the language then maps to a category. Text that gives no number counts as Other.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decimal.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "white_space.hpp"

namespace vorlinth_i18n {
namespace {

using enum PluralCategory;

// Digit grouping that people and locales write into numbers: spaces,
// apostrophes, commas, underscores, no-break and narrow no-break spaces.
std::string strip_number_separators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' || c == '\'' || c == ',' || c == '_') continue;
        // U+00A0 takes two bytes in UTF-8 and U+202F three; the loop's own step skips the last of
        // them, so `at` moves by one less here.
        if (text.substr(at).starts_with("\u00A0")) {
            at += 1;
            continue;
        }
        if (text.substr(at).starts_with("\u202F")) {
            at += 2;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// 22 and 104 are few; 12 to 14 are not, nor is 112, whose last two digits are 12.
bool few_by_last_digits(std::uint64_t n) {
    const auto last = n % 10;
    const auto last_two = n % 100;
    return last >= 2 && last <= 4 && (last_two < 12 || last_two > 14);
}

}  // namespace

PluralCategory plural_category(UiLanguage language, std::uint64_t n) {
    switch (language) {
        case UiLanguage::En:
        case UiLanguage::De:
        case UiLanguage::Es:
        case UiLanguage::It:
        case UiLanguage::Nl:
        case UiLanguage::Sv:
        case UiLanguage::Da:
        case UiLanguage::Nb:
        case UiLanguage::Fi:
        case UiLanguage::El:
            return n == 1 ? One : Other;
        case UiLanguage::Fr:
        case UiLanguage::Pt:
            return n <= 1 ? One : Other;
        case UiLanguage::Ru:
        case UiLanguage::Uk:
            // 21 and 101 are One, 11 and 111 Many.
            if (n % 10 == 1 && n % 100 != 11) return One;
            return few_by_last_digits(n) ? Few : Many;
        case UiLanguage::Pl:
            if (n == 1) return One;
            return few_by_last_digits(n) ? Few : Many;
        case UiLanguage::Cs:
            if (n == 1) return One;
            // The whole number counts here, not its last digits: 22 is Other.
            return n >= 2 && n <= 4 ? Few : Other;
        case UiLanguage::Ro:
            if (n == 1) return One;
            // 0, 19 and 101 are Few; 20 and 100 are Other.
            return n == 0 || (n % 100 >= 1 && n % 100 <= 19) ? Few : Other;
        default:
            return Other;
    }
}

PluralCategory plural_category_of_text(UiLanguage language, std::string_view argument) {
    const auto number = read_unsigned_decimal(strip_number_separators(trim_white_space(argument)));
    return number ? plural_category(language, *number) : Other;
}

}  // namespace vorlinth_i18n
