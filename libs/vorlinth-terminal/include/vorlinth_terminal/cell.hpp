#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlinth_terminal {

// A cell's colour as the far side asked for it: the theme's default, one of
// the 256 indexed colours, or a direct RGB value. Packed into 32 bits so that
// grid cells stay small.
class CellColor {
public:
    enum class Kind : std::uint8_t { Default = 0, Indexed = 1, Rgb = 2 };

    constexpr CellColor() = default;
    static constexpr CellColor indexed(std::uint8_t index) { return CellColor(pack(Kind::Indexed, index)); }
    static constexpr CellColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return CellColor(pack(Kind::Rgb, (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b));
    }
    static constexpr CellColor from_bits(std::uint32_t bits) { return CellColor(bits); }

    constexpr Kind kind() const { return static_cast<Kind>(bits_ >> 24); }
    constexpr bool is_default() const { return bits_ == 0; }
    constexpr std::uint8_t index() const { return static_cast<std::uint8_t>(bits_); }      // Indexed
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(bits_ >> 16); }  // Rgb
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(bits_ >> 8); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(bits_); }
    constexpr std::uint32_t bits() const { return bits_; }

    friend constexpr bool operator==(CellColor, CellColor) = default;

private:
    constexpr explicit CellColor(std::uint32_t bits) : bits_(bits) {}
    static constexpr std::uint32_t pack(Kind kind, std::uint32_t value) {
        return (static_cast<std::uint32_t>(kind) << 24) | (value & 0xFFFFFF);
    }

    std::uint32_t bits_ = 0;
};

// A cell holds at most this many code points: a base character and the
// combining marks that follow it.
inline constexpr std::size_t kMaxCellChars = 6;

// The text of one cell; empty for a blank cell. A written space counts as
// blank, so trailing spaces never reach a copy.
struct CellText {
    std::array<char32_t, kMaxCellChars> chars{};
    std::uint8_t count = 0;

    bool empty() const { return count == 0; }
    char32_t first() const { return count == 0 ? U'\0' : chars[0]; }
    void append_utf8(std::string& out) const;
    std::string utf8() const;

    friend bool operator==(const CellText& a, const CellText& b) {
        if (a.count != b.count) return false;
        for (std::size_t i = 0; i < a.count; ++i)
            if (a.chars[i] != b.chars[i]) return false;
        return true;
    }
};

// One cell of a grid or scrollback row as readers see it.
struct Cell {
    CellText text;
    CellColor fg;
    CellColor bg;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool inverse = false;
    bool wide = false;               // the character covers this column and the next
    bool wide_continuation = false;  // the right half of a wide character

    bool blank() const { return text.empty(); }

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Appends the UTF-8 form of one code point (a surrogate or a value beyond
// U+10FFFF becomes U+FFFD).
void append_utf8(std::string& out, char32_t c);

}  // namespace vorlinth_terminal
