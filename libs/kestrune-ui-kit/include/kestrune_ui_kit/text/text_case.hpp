#pragma once

#include <string>
#include <string_view>

namespace kestrune_ui_kit {

// Full Unicode lower-casing of UTF-8 text in the root locale, so a search
// matches the same in every interface language (invalid sequences become
// U+FFFD).
std::string lower_text(std::string_view text);

}  // namespace kestrune_ui_kit
