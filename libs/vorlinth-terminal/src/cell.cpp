#include "vorlinth_terminal/cell.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace vorlinth_terminal {

void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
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
