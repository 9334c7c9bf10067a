#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui_toolkit {

struct FontFace {
    // A font file holding only this face.
    std::vector<std::uint8_t> bytes{};
    // The face's weight class (400 normal, 700 bold), from its OS/2 table.
    std::uint16_t weight = 400;
};

// The face at `index` of a font file (TrueType or OpenType) or a font
// collection (.ttc), as a font file of its own; none when the bytes are no
// font, are cut short or have no such face.
std::optional<FontFace> extract_font_face(std::span<const std::uint8_t> file, std::uint32_t index);

}  // namespace ui_toolkit
