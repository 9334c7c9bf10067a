#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "kestrune_ui_kit/icons/lucide.hpp"

namespace kestrune_ui_kit {

// The generated table (lucide_glyphs.cpp): how many distinct glyphs it has,
// and the glyph of an icon id, none for ids drawn by code.
extern const std::size_t lucide_glyph_record_count;
const GlyphRecord* lucide_glyph_record(std::uint8_t id);

}  // namespace kestrune_ui_kit
