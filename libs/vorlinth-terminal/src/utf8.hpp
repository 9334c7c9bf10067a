#pragma once

#include <cstddef>

namespace vorlinth_terminal::detail {

// Writes the UTF-8 form of one code point (a surrogate or a value beyond
// U+10FFFF as U+FFFD) and returns its length.
std::size_t encode_utf8(char32_t c, char (&out)[4]);

}  // namespace vorlinth_terminal::detail
