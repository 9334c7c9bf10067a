// Extracts a face from arbitrary bytes taken as a font file or collection
// (the first byte picks the face index). Besides finding crashes it checks
// that an extracted face is a font of its own: extracting face 0 from it
// gives it back unchanged, and it is no larger than the input's tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "font_face.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint32_t index = data[0] % 4;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    auto face = ui_toolkit::extract_font_face(file, index);
    if (!face) return 0;
    if (face->weight < 1 || face->weight > 1000) __builtin_trap();
    // A directory of n tables plus tables no larger than the file.
    const std::size_t tables = (std::size_t(face->bytes[4]) << 8) | face->bytes[5];
    if (face->bytes.size() > 12 + 16 * tables + file.size()) __builtin_trap();
    auto again = ui_toolkit::extract_font_face(face->bytes, 0);
    if (!again || again->bytes != face->bytes || again->weight != face->weight) __builtin_trap();
    return 0;
}
