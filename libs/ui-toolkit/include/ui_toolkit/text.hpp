#pragma once

#include <cstdint>
#include <limits>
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

// Laid-out text, ready to paint; immutable and shared.
class Galley {
public:
    virtual ~Galley() = default;
    Vec2 size{};
    std::uint32_t rows = 0;
    // True when the row limit or the wrap width cut text off.
    bool elided = false;
    // The x offset (points) of the character boundary at `char_index` (in
    // Unicode code points from the start of all sections) on its row.
    virtual float x_of_char(std::size_t char_index) const = 0;
    // True when some character has no glyph in any font (it would show a
    // replacement box).
    virtual bool has_missing_glyphs() const = 0;
    // The text as laid out, overflow character included.
    virtual std::string shown_text() const = 0;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual std::shared_ptr<const Galley> layout(const TextJob& job) = 0;
    // Drops cached layouts that were not used since the previous call.
    virtual void end_frame() {}
};

}  // namespace ui_toolkit
