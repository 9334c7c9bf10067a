#pragma once

#include <string_view>

namespace kestrune_ui_kit {

// The few texts the kit's account and library views carry themselves, in the
// program's 25 languages, chosen by the language code the caller hands over
// rather than through the program's translation function.
struct KitTexts {
    std::string_view installed;
    std::string_view new_version;
    std::string_view theme_missing;
    std::string_view signed_out_locally;
};

// Which of the kit's tables a language code selects: "zh_hant" (or
// "zh-hant") for Traditional Chinese, a two-letter code the kit knows, else
// Korean. Letter case matters and regional codes ("en-US") fall to Korean.
std::string_view kit_language(std::string_view code);

KitTexts settings_text(std::string_view code);
std::string_view not_signed_in_text(std::string_view code);

}  // namespace kestrune_ui_kit
