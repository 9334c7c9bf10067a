/*
 * Turns code points into UTF-8 for a cell's text: both append_utf8 forms go through encode_utf8,
 * which swaps invalid values for U+FFFD first.
 */
#include "vorlinth_terminal/cell.hpp"

#include <unicode/utf8.h>

#include <cstdint>

#include "utf8.hpp"

namespace vorlinth_terminal {

namespace detail {

std::size_t encode_utf8(char32_t c, char (&out)[4]) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    std::int32_t length = 0;
    // The macro checks no range, so the replacement must come first; the largest value left,
    // U+10FFFF, takes four bytes and just fills `out`.
    U8_APPEND_UNSAFE(out, length, c);
    return static_cast<std::size_t>(length);
}

}  // namespace detail

void append_utf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, detail::encode_utf8(c, bytes));
}

void CellText::append_utf8(std::string& out) const {
    for (std::size_t i = 0; i < count; ++i)
        vorlinth_terminal::append_utf8(out, chars[i]);
}

std::string CellText::utf8() const {
    std::string out;
    append_utf8(out);
    return out;
}

}  // namespace vorlinth_terminal
