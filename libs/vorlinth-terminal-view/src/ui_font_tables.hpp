#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "vorlinth_terminal_view/font_files.hpp"
#include "vorlinth_terminal_view/ui_fonts.hpp"

namespace vorlinth_terminal_view {

// Candidate lists hold bare file names (looked up in the Windows fonts
// folder) and absolute paths of other systems, tried in order.
using CandidateList = std::span<const std::string_view>;

struct CjkFontTable {
    std::string_view code;
    CandidateList regular;
    CandidateList bold;
    // Draws the fonts this fraction of the font size lower; 0 for none.
    float vertical_offset = 0;
    // Whose glyph forms a collection's face is chosen for.
    CjkRegion region = CjkRegion::Korean;
};

// The table of a CJK user-interface language; none for `CjkVariant::None`.
const CjkFontTable* cjk_table(CjkVariant variant);
// The Korean table, used in every language.
const CjkFontTable& korean_table();

CandidateList system_ui_regular_fonts();
CandidateList system_ui_bold_fonts();
CandidateList monospace_fonts();
CandidateList symbol_fonts();

// A font the program carries: compiled in, or a file of a Debian package
// that stands in for a font Debian does not have.
struct BuiltinFont {
    std::string_view name;
    std::span<const std::uint8_t> embedded{};
    std::string_view package_path{};
};

const BuiltinFont& builtin_ui_regular();
const BuiltinFont& builtin_ui_semibold();
const BuiltinFont& builtin_ui_medium();
const BuiltinFont& builtin_monospace();

}  // namespace vorlinth_terminal_view
