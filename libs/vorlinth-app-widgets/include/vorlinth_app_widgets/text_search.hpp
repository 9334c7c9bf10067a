#pragma once
#include <string>
#include <string_view>

namespace vorlinth_app_widgets {

// Full Unicode lower-casing of UTF-8 text (invalid sequences become U+FFFD).
std::string lower_text(std::string_view text);

// A search box's text as the lists compare it: Unicode white space trimmed
// at both ends, then lower-cased.
std::string prepare_search_query(std::string_view text);

// Whether the lower-cased `text` holds `query` (already prepared) as a
// byte-wise substring.
bool lower_contains(std::string_view text, std::string_view query);

}  // namespace vorlinth_app_widgets
