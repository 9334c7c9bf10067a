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

// Every occurrence of `place` in `text` replaced by `value`, left to right,
// the inserted text not looked at again in this pass. Past `limit` bytes a
// place stays as written.
std::string replace_all(const std::string& text, std::string_view place, std::string_view value, std::size_t limit) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = text.find(place, at);
        if (found == std::string::npos) break;
        out.append(text, at, found - at);
        out.append(out.size() + value.size() <= limit ? value : place);
        at = found + place.size();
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
