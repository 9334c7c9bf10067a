#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {

// The translation of a Korean UI text, or the text itself (Korean, a text
// that is not a key, or a language without a table yet). A view of static
// data or of `text`; nothing is allocated.
std::string_view translate(UiLanguage language, std::string_view text);

// Resolves the plural choices ("{n1:den|dny|dní}"), then the English plural
// suffixes ("{s0}"), then the argument places ("{0}") of a text that is
// already in `language`. A place is filled only while the result stays within
// a bound far above any real message, because a pass also fills places that
// earlier arguments brought in and outside texts could otherwise multiply
// each other without end.
std::string fill_template(UiLanguage language, std::string_view text, std::span<const std::string> arguments);

// translate, then fill_template.
std::string translate_fmt_texts(UiLanguage language, std::string_view korean_template,
                                std::span<const std::string> arguments);

// Each argument is turned into its text once, before anything else.
template <typename... Arguments>
std::string translate_fmt(UiLanguage language, std::string_view korean_template, const Arguments&... arguments) {
    const std::vector<std::string> texts{fmt::to_string(arguments)...};
    return translate_fmt_texts(language, korean_template, texts);
}

// The category of `number` in `language`.
PluralCategory plural_category(UiLanguage language, std::uint64_t number);

// The category an argument's text selects: its number with separators taken
// out, or other when it reads as no unsigned number.
PluralCategory plural_category_of_text(UiLanguage language, std::string_view argument);

}  // namespace vorlinth_i18n
