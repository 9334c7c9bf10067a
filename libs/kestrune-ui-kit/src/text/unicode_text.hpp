#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrune_ui_kit {

// The text without Unicode white space at either end; none when it is not
// valid UTF-8.
std::optional<std::string_view> trim_unicode(std::string_view text);

// An environment variable's value trimmed as above; none when unset or not UTF-8.
std::optional<std::string> trimmed_env(const char* name);

// Only the characters that are letters or digits in Unicode.
std::string alphanumerics(std::string_view text);

}  // namespace kestrune_ui_kit
