#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the feed's texts are cleaned, shared by the list reader and the image
// address rules.
namespace kestrune_ui_kit {

// Control characters become spaces, white space runs one space, trimmed.
std::string clean_announcement_title(std::string_view text);
// CR LF and CR become LF, other controls but LF and tab go, trailing white
// space and leading LFs are removed.
std::string clean_announcement_body(std::string_view text);
// Any Unicode white space or control character.
bool has_space_or_control(std::string_view text);
// Whether the text begins with `prefix`, ASCII case ignored.
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix);
// The trimmed text when it is an https link longer than "https://" with no
// white space or control character.
std::optional<std::string> announcement_link(std::string_view text);

}  // namespace kestrune_ui_kit
