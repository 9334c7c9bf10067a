#include "kestrune_ui_kit/text/text_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kestrune_ui_kit {

std::string lower_text(std::string_view text) {
    icu::UnicodeString wide =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale: no Turkish or Lithuanian special cases.
    wide.toLower(icu::Locale::getRoot());
    std::string out;
    wide.toUTF8String(out);
    return out;
}

}  // namespace kestrune_ui_kit
