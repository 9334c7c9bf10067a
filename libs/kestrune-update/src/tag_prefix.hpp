#pragma once

#include <optional>
#include <string_view>

namespace kestrune_update::detail {

// The product's release name in a tag prefix: "ssh" for "ssh-v". A prefix
// longer than two characters that ends in "-v" with only "a"-"z" and "0"-"9"
// before it names one; any other names none.
std::optional<std::string_view> release_name_of(std::string_view tag_prefix);

// Lower-cases A-Z only, then tells whether `text` begins with `prefix`
// (given in lower case).
bool starts_with_ascii_ci(std::string_view text, std::string_view prefix);

}  // namespace kestrune_update::detail
