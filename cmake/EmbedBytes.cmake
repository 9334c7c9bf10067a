# Writes a file into a C++ source as a byte array behind a span:
#   cmake -D INPUT=<file> -D SYMBOL=<name> -D NAMESPACE=<ns> -D OUTPUT=<cpp> -P EmbedBytes.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line keeps the source readable to tools that look at it.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.
#include <cstdint>
#include <span>

namespace ${NAMESPACE} {

alignas(4) static const std::uint8_t bytes[${size}] = {
${bytes}};
extern const std::span<const std::uint8_t> ${SYMBOL}(bytes, ${size});

}  // namespace ${NAMESPACE}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
