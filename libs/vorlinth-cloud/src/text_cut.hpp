#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlinth_cloud::detail {

// The first `limit` characters of a text, counted in Unicode scalar values
// (an ill-formed byte counts as one); a shorter text stays whole.
std::string first_chars(std::string_view text, std::size_t limit);

// The first line of a tool's output (up to its first line feed, without it
// and without one carriage return just before it), cut to `limit` characters.
std::string first_line(std::string_view text, std::size_t limit);

}  // namespace vorlinth_cloud::detail
