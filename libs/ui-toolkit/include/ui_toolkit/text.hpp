#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit {

// The two built-in families; any other name is a font family registered with
// the text engine or installed on the system.
inline constexpr const char* proportional_family = "Proportional";
inline constexpr const char* monospace_family = "Monospace";

enum class FontWeight : std::uint8_t { Regular, Medium, Bold };

// The text colour of the toolkit's style, filled in where the text is
// painted. Its channels exceed its alpha, so no premultiplied colour
// (faded or mixed) ever equals it by chance.
inline constexpr Color style_text_color{64, 254, 0, 128};
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextFormat {
    std::string family = proportional_family;
    float size = 13;  // points
    FontWeight weight = FontWeight::Regular;
    Color color = style_text_color;
    bool italic = false;
    bool underline = false;
    Color background = Color::transparent();
    // A line through the middle of the text, placed and sized by the font.
    bool strikethrough = false;
    bool operator==(const TextFormat&) const = default;
};

struct TextSection {
    std::string text;  // UTF-8
    TextFormat format{};
    bool operator==(const TextSection&) const = default;
};

// What to lay out: sections of differently formatted text, wrapped at a
// width, cut after a number of rows with an overflow character at the cut.
struct TextJob {
    std::vector<TextSection> sections{};
    float wrap_width = std::numeric_limits<float>::infinity();
    std::uint32_t max_rows = std::numeric_limits<std::uint32_t>::max();
    // Ends the last row when text was cut off; none when empty.
    std::string overflow = "\u2026";
    // Line height in points; 0 takes the fonts' own.
    float line_height = 0;
    TextAlign align = TextAlign::Left;
    // Character and word wrapping; false keeps every paragraph on one row
    // (elided at the wrap width when a row limit applies).
    bool wrap = true;

    static TextJob simple(std::string text, TextFormat format) {
        TextJob job;
        job.sections.push_back({std::move(text), std::move(format)});
        return job;
    }
    bool operator==(const TextJob&) const = default;
};

std::uint64_t hash_of(const TextJob& job);

// The font of a text grid (a terminal's screen).
struct GridFont {
    std::string family = monospace_family;
    float size = 13;  // points
    bool operator==(const GridFont&) const = default;
};

// The cells of a grid font: the advance of "M" and the font's row height
// (both at least 1), and the baseline's distance from a row's top.
struct GridMetrics {
    float cell_width = 1;
    float cell_height = 1;
    float ascent = 0;
};

// How a cell looks.
struct CellStyle {
    Color color = Color::rgb(0, 0, 0);
    Color background = Color::transparent();
    FontWeight weight = FontWeight::Regular;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const CellStyle&) const = default;
};

struct GridCell {
    // UTF-8: one character with its combining marks; empty for a blank.
    std::string text;
    // 2 for a wide character: it covers the next column too, whose cell is
    // then skipped.
    std::uint8_t width = 1;
    CellStyle style{};
    bool operator==(const GridCell&) const = default;
};

// One row of a text grid. Every character sits on its column, whatever its
// glyph's advance: a glyph narrower or wider than its cells (a fallback
// face's, a wide character's) is centred over them, so rows never drift.
struct GridRowJob {
    GridFont font{};
    std::vector<GridCell> cells{};  // one per column, left to right
    // The cell size in points; 0 takes the font's own (`grid_metrics`). A
    // taller cell centres the font's row in it.
    float cell_width = 0;
    float cell_height = 0;
    bool operator==(const GridRowJob&) const = default;
};

std::uint64_t hash_of(const GridRowJob& job);

// Laid-out text, ready to paint; immutable and shared. Character indices
// count Unicode code points of the shown text (overflow character included)
// and name the boundary before that character; positions are in points from
// the galley's top left.
class Galley {
public:
    virtual ~Galley() = default;
    Vec2 size{};
    std::uint32_t rows = 0;
    // True when the row limit or the wrap width cut text off.
    bool elided = false;
    // The first row's baseline, in points below the galley's top; 0 where
    // the engine does not tell. A row whose characters come from a taller
    // fallback font (Hangul beside Latin letters) has it lower, so labels
    // set side by side line up by it, not by their tops.
    float baseline = 0;
    // The x offset (points) of the character boundary at `char_index` (in
    // Unicode code points from the start of all sections) on its row.
    virtual float x_of_char(std::size_t char_index) const = 0;
    // True when some character has no glyph in any font (it would show a
    // replacement box).
    virtual bool has_missing_glyphs() const = 0;
    // The text as laid out, overflow character included.
    virtual std::string shown_text() const = 0;

    // Characters in the shown text.
    virtual std::size_t char_count() const;
    // The character boundary nearest to `pos` (hit-testing a click): on the
    // row under it, or the first or last row when it lies above or below.
    virtual std::size_t cursor_at(Vec2 pos) const;
    // Where a caret stands at a boundary: a rectangle of no width, as high
    // as its row. A boundary at a wrap belongs to the row it starts.
    virtual Rect caret_rect(std::size_t char_index) const;
    // The rectangles that show characters [from, to) selected, one per row
    // they cover, top to bottom.
    virtual std::vector<Rect> selection_rects(std::size_t from, std::size_t to) const;
};

// A font file's bytes with the face to use of it.
struct FontData {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes{};
    // The face within a collection (.ttc); 0 for a plain font file.
    std::uint32_t face_index = 0;
    // Draws the face's glyphs this fraction of the font size lower (higher
    // when negative) than where the face puts them, to line a script up with
    // the others beside it.
    float vertical_offset = 0;
    bool operator==(const FontData&) const = default;
};

// What text is drawn with: font data by name, and families, each an ordered
// list of names tried character by character. A name in a family is font
// data of these definitions or, when there is none of that name, a family
// installed on the system.
struct FontDefinitions {
    std::map<std::string, FontData> data{};
    std::map<std::string, std::vector<std::string>> families{};
    bool operator==(const FontDefinitions&) const = default;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual std::shared_ptr<const Galley> layout(const TextJob& job) = 0;
    // Drops cached layouts that were not used since the previous call.
    virtual void end_frame() {}
    // The definitions in use: the engine's own defaults until replaced.
    virtual FontDefinitions fonts() const { return {}; }
    // The engine's own defaults, whatever replaced them since.
    virtual FontDefinitions default_fonts() const { return {}; }
    // Replaces all definitions; text laid out from then on uses them.
    // Returns the names of font data that could not be used (not a font,
    // no such face), which the families then skip.
    virtual std::vector<std::string> set_fonts(const FontDefinitions&) { return {}; }

    virtual GridMetrics grid_metrics(const GridFont& font);
    // A grid row laid out as cells. The same row (unchanged cells, font and
    // cell size) gives the same galley while it is shown in every frame, so
    // painting can tell an unchanged row by its galley; glyphs are looked up
    // once per character and font.
    virtual std::shared_ptr<const Galley> layout_grid_row(const GridRowJob& job);
};

}  // namespace ui_toolkit
