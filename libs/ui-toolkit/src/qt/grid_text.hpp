#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "qt/font_registry.hpp"
#include "qt/frame_cache.hpp"
#include "qt/painted_galley.hpp"

namespace ui_toolkit::qt {

// A grid row: glyphs placed on their columns.
class GridGalley : public PaintedGalley {
public:
    std::string text{};  // a blank cell shows as a space
    // The x of every character boundary: one per character and the row's end.
    std::vector<float> boundaries{};
    float x_of_char(std::size_t char_index) const override {
        return boundaries[std::min(char_index, boundaries.size() - 1)];
    }
    std::string shown_text() const override { return text; }
    std::size_t char_count() const override { return boundaries.size() - 1; }
};

// The grid-text path: rows of cells laid out without QTextLayout. Each
// font keeps the chain of faces of its family and the glyph each character
// maps to; a character none of them has, or a cell of several code points
// (combining marks), is laid out once by QTextLayout (with Qt's own
// fallback) and kept as well. Rows are cached by content like other text.
class GridText {
public:
    GridText(const FontRegistry& registry, double points_per_pixel)
        : registry_(registry), points_per_pixel_(points_per_pixel) {}

    GridMetrics metrics(const GridFont& font);
    std::shared_ptr<const Galley> layout(const GridRowJob& job);
    // Drops rows not shown since the previous call.
    void end_frame();
    // Forgets fonts and rows (the font definitions changed).
    void clear();

private:
    struct Face {
        QRawFont raw{};
        float offset = 0;  // points down
    };
    static constexpr std::uint8_t no_face = 0xff;
    struct Glyph {
        std::uint8_t face = no_face;
        quint32 index = 0;
        float advance = 0;
    };
    // A cell laid out by QTextLayout: runs with the baseline at y 0.
    struct Lone {
        std::vector<QGlyphRun> runs{};
        float width = 0;
        bool missing = false;
    };
    struct Font {
        QFont qfont{};
        std::vector<Face> faces{};
        std::unordered_map<char32_t, Glyph> glyphs{};
        std::unordered_map<std::string, Lone> lone{};
        GridMetrics metrics{};
        float underline_y = 0;  // below the baseline
        float strike_y = 0;     // above the baseline
        float thickness = 1;
    };
    using FontKey = std::tuple<std::string, float, FontWeight, bool>;

    Font& font(const GridFont& grid_font, FontWeight weight, bool italic);
    const Glyph& glyph(Font& f, char32_t c);
    const Lone& lone(Font& f, const std::string& text);
    std::shared_ptr<GridGalley> lay_out(const GridRowJob& job);

    const FontRegistry& registry_;
    double points_per_pixel_;
    std::map<FontKey, Font> fonts_{};
    FrameCache<GridRowJob, GridGalley> rows_{};
};

}  // namespace ui_toolkit::qt
