# Writes a font file into a C++ source as a byte array:
#   cmake -D FONT=<file> -D SYMBOL=<name> -D OUTPUT=<cpp> -P embed_font.cmake
file(READ ${FONT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line keeps the source readable to tools that look at it.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${FONT}; do not edit.
#include <cstdint>
#include <span>

namespace vorlinth_terminal_view::detail {

alignas(4) static const std::uint8_t bytes[${size}] = {
${bytes}};
extern const std::span<const std::uint8_t> ${SYMBOL}(bytes, ${size});

}  // namespace vorlinth_terminal_view::detail
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
