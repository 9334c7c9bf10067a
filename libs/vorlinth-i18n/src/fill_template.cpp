#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decimal.hpp"
#include "plural_choices.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "white_space.hpp"

namespace vorlinth_i18n {
namespace {

// Far above any message, yet small enough that arguments which carry places
// into each other cannot exhaust memory.
constexpr std::size_t kFilledSlack = std::size_t{1} << 20;

std::string_view pick_form(UiLanguage language, std::string_view body, PluralCategory category) {
    const auto forms = plural_forms(language);
    const auto found = std::find(forms.begin(), forms.end(), category);
    std::size_t wanted = found == forms.end() ? forms.size() - 1 : static_cast<std::size_t>(found - forms.begin());
    for (std::size_t start = 0;; --wanted) {
        const std::size_t bar = body.find('|', start);
        if (wanted == 0 || bar == std::string_view::npos) return body.substr(start, bar - start);
        start = bar + 1;
    }
}

// Whether `value` ends with the full stop of an abbreviation ("Min.",
// "Выкл."): a letter right before it, not a second stop, a slash or a digit.
bool ends_with_abbreviation(std::string_view value) {
    if (value.size() < 2 || value.back() != '.') return false;
    const auto before = static_cast<unsigned char>(value[value.size() - 2]);
    const bool ascii_letter = (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z');
    // The last byte of a character beyond ASCII: a letter of another script.
    return ascii_letter || before >= 0x80;
}

// Whether the full stop at `at` ends a sentence of `text`: the text ends
// there or white space follows.
bool sentence_stop_at(const std::string& text, std::size_t at) {
    if (at >= text.size() || text[at] != '.') return false;
    return at + 1 == text.size() || text[at + 1] == ' ' || text[at + 1] == '\n';
}

// Every occurrence of `place` in `text` replaced by `value`, left to right,
// the inserted text not looked at again in this pass. Past `limit` bytes a
// place stays as written. A value that ends with an abbreviation's full stop
// takes the place of the sentence's own stop after it too: "{0}." with
// "1 Min." reads "1 Min.", not "1 Min..".
std::string replace_all(const std::string& text, std::string_view place, std::string_view value, std::size_t limit) {
    const bool own_stop = ends_with_abbreviation(value);
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = text.find(place, at);
        if (found == std::string::npos) break;
        out.append(text, at, found - at);
        const bool fits = out.size() + value.size() <= limit;
        out.append(fits ? value : place);
        at = found + place.size();
        if (fits && own_stop && sentence_stop_at(text, at)) ++at;
    }
    out.append(text, at);
    return out;
}

}  // namespace

std::string resolve_choices(UiLanguage language, std::string_view text, std::span<const std::string> arguments) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find("{n", at);
        if (open == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        at = open + 2;
        const std::size_t colon = text.find(':', at);
        if (colon == std::string_view::npos) {
            out.append("{n");
            continue;
        }
        const auto index = read_unsigned_decimal(text.substr(at, colon - at));
        const std::size_t close = text.find('}', colon + 1);
        if (!index || close == std::string_view::npos ||
            text.substr(colon + 1, close - colon - 1).find('{') != std::string_view::npos) {
            out.append("{n");
            continue;
        }
        const auto category =
            *index < arguments.size() ? plural_category_of_text(language, arguments[*index]) : PluralCategory::Other;
        out.append(pick_form(language, text.substr(colon + 1, close - colon - 1), category));
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

std::string fill_template(UiLanguage language, std::string_view text, std::span<const std::string> arguments) {
    std::string out = resolve_choices(language, text, arguments);
    std::size_t limit = kFilledSlack + 2 * text.size();
    for (const auto& argument : arguments)
        limit += 2 * argument.size();
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string number = std::to_string(k);
        const bool singular = trim_white_space(arguments[k]) == "1";
        out = replace_all(out, "{s" + number + "}", singular ? "" : "s", limit);
        out = replace_all(out, "{" + number + "}", arguments[k], limit);
    }
    return out;
}

}  // namespace vorlinth_i18n
