#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_terminal/cell.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal_view {

// What a glyph is drawn with besides the terminal font; the underline takes
// the text colour.
struct GlyphFormat {
    ui_toolkit::Color color;
    ui_toolkit::Color background;  // transparent unless a search match
    bool italic = false;
    bool underline = false;

    friend bool operator==(const GlyphFormat&, const GlyphFormat&) = default;
};

// One visible cell's glyph (the right half of a wide character has none).
struct GlyphEntry {
    std::string text;  // one space for a blank cell
    std::uint16_t col = 0;
    std::uint8_t width = 1;
    bool default_fg = false;  // not inverse, default foreground
    GlyphFormat format;
};

struct GlyphOptions {
    bool bright_bold = false;
    bool keyword_highlight = false;
    // The open search bar's query; empty when closed or empty.
    std::string_view search_query{};
    // A match's background and text colour (the text keeps its own while
    // `search_text` is transparent).
    ui_toolkit::Color search_background{};
    ui_toolkit::Color search_text = ui_toolkit::Color::transparent();
};

// The glyphs of one row over `cols` columns with their colours, status
// keywords and search matches applied.
std::vector<GlyphEntry> row_glyph_entries(std::span<const vorlinth_terminal::Cell> row, std::uint16_t cols,
                                          const vorlinth_terminal::TerminalColors& colors, const GlyphOptions& options);

}  // namespace vorlinth_terminal_view
