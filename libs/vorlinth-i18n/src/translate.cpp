/*
 * Looks a text up in the sorted catalogue keys and returns the translation at the same index, so
 * each table must run parallel to the keys. A language without a table, or a text that is no key,
 * gives the text itself back.
 */
#include "vorlinth_i18n/translate.hpp"

#include <algorithm>

#include "vorlinth_i18n/catalogue.hpp"

namespace vorlinth_i18n {

std::string_view translate(UiLanguage language, std::string_view text) {
    const auto translations = catalogue_translations(language);
    if (translations.empty()) return text;
    const auto keys = catalogue_keys();
    // string_view compares as unsigned bytes: the order the tables are sorted in.
    const auto found = std::lower_bound(keys.begin(), keys.end(), text);
    if (found == keys.end() || *found != text) return text;
    return translations[static_cast<std::size_t>(found - keys.begin())];
}

std::string translate_fmt_texts(UiLanguage language, std::string_view korean_template,
                                std::span<const std::string> arguments) {
    return fill_template(language, translate(language, korean_template), arguments);
}

}  // namespace vorlinth_i18n
