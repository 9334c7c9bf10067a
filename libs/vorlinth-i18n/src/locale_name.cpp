/*
 * Turns a locale name such as "pt_BR.UTF-8" into one of the UI languages. The name is cut at the
 * first encoding, modifier or list mark, trimmed, lower-cased and split at its first "_" or "-";
 * the language part picks the result, and the rest matters for Chinese alone. An empty optional
 * means that the name states no language, whereas a language without a table gives English.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "vorlinth_i18n/ui_language.hpp"
#include "white_space.hpp"

namespace vorlinth_i18n {
namespace {

struct TwoLetterName {
    std::string_view name;
    UiLanguage language;
};

// Every two-letter language name with a table of its own ("en" is absent: it
// is the answer for every name not listed).
constexpr std::array<TwoLetterName, 25> kTwoLetterNames{{
    {"ko", UiLanguage::Ko}, {"ja", UiLanguage::Ja}, {"de", UiLanguage::De}, {"es", UiLanguage::Es},
    {"fr", UiLanguage::Fr}, {"it", UiLanguage::It}, {"pt", UiLanguage::Pt}, {"ru", UiLanguage::Ru},
    {"nl", UiLanguage::Nl}, {"pl", UiLanguage::Pl}, {"uk", UiLanguage::Uk}, {"tr", UiLanguage::Tr},
    {"cs", UiLanguage::Cs}, {"sv", UiLanguage::Sv}, {"da", UiLanguage::Da}, {"fi", UiLanguage::Fi},
    {"hu", UiLanguage::Hu}, {"ro", UiLanguage::Ro}, {"el", UiLanguage::El}, {"vi", UiLanguage::Vi},
    {"nb", UiLanguage::Nb}, {"no", UiLanguage::Nb}, {"nn", UiLanguage::Nb}, {"id", UiLanguage::Id},
    {"in", UiLanguage::Id},
}};

// Traditional script or a region that writes it.
bool names_traditional_chinese(std::string_view rest) {
    // Parts must match whole: "zh-Hant-TW" arrives here as "hant-tw" and matches at "hant", while
    // "cn" runs out of parts and gives false.
    while (!rest.empty()) {
        const std::size_t mark = rest.find_first_of("_-");
        const std::string_view part = rest.substr(0, mark);
        if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return true;
        if (mark == std::string_view::npos) break;
        rest.remove_prefix(mark + 1);
    }
    return false;
}

std::optional<UiLanguage> two_letter_language(std::string_view language, std::string_view rest) {
    if (language == "zh") return names_traditional_chinese(rest) ? UiLanguage::ZhHant : UiLanguage::Zh;
    for (const auto& entry : kTwoLetterNames)
        if (entry.name == language) return entry.language;
    return UiLanguage::En;
}

}  // namespace

std::optional<UiLanguage> parse_locale_name(std::string_view text) {
    // A list such as "de:en" keeps its first name; without any mark the find gives npos and the
    // whole text stays.
    text = text.substr(0, text.find_first_of(".,:@"));
    std::string name(trim_white_space(text));
    if (name.empty()) return std::nullopt;
    // Must come before the comparisons below, whose names are all lower case. Only ASCII letters
    // change, whatever the C locale is.
    std::ranges::transform(name, name.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::size_t mark = name.find_first_of("_-");
    const std::string_view language = std::string_view(name).substr(0, mark);
    const std::string_view rest =
        mark == std::string::npos ? std::string_view() : std::string_view(name).substr(mark + 1);
    switch (language.size()) {
        // The name starts with a mark, as in "_DE".
        case 0:
            return std::nullopt;
        case 1:
            return language == "c" ? std::nullopt : std::optional(UiLanguage::En);
        case 2:
            return two_letter_language(language, rest);
        case 5:
            return language == "posix" ? std::nullopt : std::optional(UiLanguage::En);
        // Three-letter names end up here too, without a look at the list.
        default:
            return UiLanguage::En;
    }
}

std::optional<UiLanguage> parse_language_code(std::string_view text) {
    return language_of_code(trim_white_space(text));
}

std::string_view write_ui_language(std::optional<UiLanguage> choice) {
    return choice ? language_code(*choice) : std::string_view("auto");
}

}  // namespace vorlinth_i18n
