#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlinth_terminal_view {

enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };

inline constexpr std::uint16_t normal_weight = 400;
// Width classes run in nine steps from ultra-condensed (1) to ultra-expanded
// (9).
inline constexpr std::uint8_t normal_width_class = 5;

struct FaceId {
    std::uint32_t value = 0;
    auto operator<=>(const FaceId&) const = default;
};

// One face of an installed font file.
struct FontFaceInfo {
    // English (United States) first, then the others as the font lists them.
    std::vector<std::string> families{};
    std::string postscript_name{};
    FontStyle style = FontStyle::Normal;
    std::uint16_t weight = normal_weight;
    std::uint8_t width_class = normal_width_class;
    // From the font's own "post" table: fontconfig's spacing, measured from
    // glyph advances, calls dual-width CJK fonts and some monospace faces
    // with wide glyphs proportional.
    bool fixed_pitch = false;
    // The face within its file (a collection holds several).
    std::uint32_t face_index = 0;
    // The file's canonical absolute path.
    std::filesystem::path source{};
};

// The faces of one scan; never changed once built.
class FontDatabase {
public:
    FaceId add(FontFaceInfo face);
    // None when the id names no face of this database.
    const FontFaceInfo* face(FaceId id) const;
    std::span<const FontFaceInfo> faces() const { return faces_; }

private:
    std::vector<FontFaceInfo> faces_{};
};

// Every face of the font folders fontconfig is configured with
// (FONTCONFIG_FILE, else the system's configuration: the system and user
// font folders, scanned recursively). Each file counts once under its
// canonical path, however many folders or links reach it; files that are no
// font or do not parse, and faces that are no TrueType or OpenType face
// (Type 1, bitmap fonts, which the interface cannot draw with), are left out
// without a message. Slow on a cold
// fontconfig cache: never call it on the GUI thread.
FontDatabase scan_font_folders();

// A face's whole font file, read afresh, with the face's index in it.
struct FaceBytes {
    std::vector<std::uint8_t> bytes{};
    std::uint32_t face_index = 0;
};

// None when the id names no face or its file cannot be read.
std::optional<FaceBytes> face_font_data(const FontDatabase& database, FaceId id);

}  // namespace vorlinth_terminal_view
