/*
 * Lower-cases text for case-insensitive substring search. A typed query goes through
 * prepare_search_query once, and lower_contains then compares it with each text, which it
 * lower-cases on the spot.
 */
#include "vorlinth_app_widgets/text_search.hpp"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "kestrune_ui_kit/text/text_case.hpp"

namespace vorlinth_app_widgets {

std::string lower_text(std::string_view text) {
    // Most names and addresses are ASCII, where full lower-casing is the
    // bytes' own; searching a large inventory lower-cases every host.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return kestrune_ui_kit::lower_text(text);
}

std::string prepare_search_query(std::string_view text) {
    icu::UnicodeString wide =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = wide.length();
    // Both trims step by whole code points, so a surrogate pair is never split. "  Web-01 " has 9
    // units, start stops at 2 and end at 8, which leaves "web-01"; text of nothing but white space
    // becomes empty.
    while (start < end && u_isUWhiteSpace(wide.char32At(start)))
        start = wide.moveIndex32(start, 1);
    while (end > start) {
        const int32_t before = wide.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(wide.char32At(before))) break;
        end = before;
    }
    icu::UnicodeString trimmed(wide, start, end - start);
    // The root locale keeps the result independent of the user's language, such as Turkish with
    // its own rule for I.
    trimmed.toLower(icu::Locale::getRoot());
    std::string out;
    trimmed.toUTF8String(out);
    return out;
}

// The query is used as it stands, so it must already be lower case; an empty query matches every
// text.
bool lower_contains(std::string_view text, std::string_view query) {
    return lower_text(text).find(query) != std::string::npos;
}

}  // namespace vorlinth_app_widgets
