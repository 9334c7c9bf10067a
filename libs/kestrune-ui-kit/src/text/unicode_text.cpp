/*
 * Walks UTF-8 text one code point at a time with ICU to trim it or to keep its letters and digits.
 * Malformed input makes trim_unicode return none, while alphanumerics just drops the bad bytes.
 */
#include "unicode_text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>

namespace kestrune_ui_kit {

std::optional<std::string_view> trim_unicode(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    std::int32_t first = -1, end = 0;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        // U8_NEXT reports a malformed sequence as a negative value. The scan covers the whole
        // text, so an error in the middle counts too.
        if (c < 0) return std::nullopt;
        if (u_isUWhiteSpace(c)) continue;
        if (first < 0) first = at;
        // end moves past each non-blank character: " a b " ends with first 1 and end 4, giving "a
        // b".
        end = i;
    }
    // Blank or empty text is valid, so it gives an empty view rather than none.
    if (first < 0) return std::string_view{};
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
}

std::optional<std::string> trimmed_env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    auto t = trim_unicode(v);
    // Copied, because the view points into the environment, which may change later.
    return t ? std::optional<std::string>(*t) : std::nullopt;
}

std::string alphanumerics(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    std::string out;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c >= 0 && (u_isalpha(c) || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_isdigit(c) ||
                       u_charType(c) == U_LETTER_NUMBER || u_charType(c) == U_OTHER_NUMBER)) {
            out.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(i - at)));
        }
    }
    return out;
}

}  // namespace kestrune_ui_kit
