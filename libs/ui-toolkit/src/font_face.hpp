#pragma once

#include <cstddef>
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

// Where a face lies in its file, checked: what writing it out needs.
struct FontFaceLayout {
    // Where its table directory starts in the file.
    std::size_t directory_at = 0;
    // The size of the face as a file of its own.
    std::size_t size = 0;
    std::uint16_t weight = 400;
};

// The face at `index` as `extract_font_face` finds it, without copying it:
// a caller that keeps the face in a buffer of its own (Qt's) writes it there
// with `write_font_face`, so a large collection's face is never held twice.
std::optional<FontFaceLayout> font_face_layout(std::span<const std::uint8_t> file, std::uint32_t index);
// Writes the face into `out`, which holds exactly `layout.size` bytes.
void write_font_face(std::span<const std::uint8_t> file, const FontFaceLayout& layout, std::span<std::uint8_t> out);

}  // namespace ui_toolkit
