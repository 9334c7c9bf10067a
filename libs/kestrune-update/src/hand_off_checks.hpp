#pragma once

#include <string_view>

// Checks both hand-off readers share.
namespace kestrune_update::hand_off {

// 32 digits or letters "a" to "f" in either case.
bool is_token(std::string_view text);
// Equal when ASCII letters are compared without case.
bool same_path_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kestrune_update::hand_off
