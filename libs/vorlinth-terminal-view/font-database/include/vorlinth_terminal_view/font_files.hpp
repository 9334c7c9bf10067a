#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vorlinth_terminal_view {

// True when the bytes start like a TrueType or OpenType font or a font
// collection ("true", "ttcf", "OTTO" or 00 01 00 00).
bool has_font_signature(std::span<const std::uint8_t> bytes);

// A whole font file, when it exists, is at most `max_size` bytes, can be read
// and starts with a font signature.
std::optional<std::vector<std::uint8_t>> read_font_file(const std::filesystem::path& path, std::uintmax_t max_size);

// The CJK regions whose glyph forms differ for the same Han character.
enum class CjkRegion : std::uint8_t { Korean, Japanese, SimplifiedChinese, TraditionalChinese };

// The face of a font collection made for a region's text, known by its
// family name's region tag ("Noto Sans CJK SC", "Source Han Sans K"); 0 for a
// single font, a collection without such a face, or bytes that are no font.
// Collections list their faces in no fixed order: Noto CJK's first face is
// the Japanese one, which would give Chinese and Korean text Japanese forms.
std::uint32_t face_for_region(std::span<const std::uint8_t> file, CjkRegion region);

// True when the face maps the character to a glyph.
bool face_has_character(std::span<const std::uint8_t> file, std::uint32_t face_index, char32_t character);

}  // namespace vorlinth_terminal_view
