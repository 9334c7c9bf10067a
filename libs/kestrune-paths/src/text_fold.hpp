#pragma once

#include <string>
#include <string_view>

namespace kestrune_paths {

// Full Unicode lower case of UTF-8 text; invalid sequences become U+FFFD.
std::string fold_lower(std::string_view text);

}  // namespace kestrune_paths
