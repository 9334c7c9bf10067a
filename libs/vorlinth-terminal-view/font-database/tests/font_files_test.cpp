/*
 * Checks the font file helpers: signature detection, size-limited reading, the choice of a
 * collection's face by region, and character lookup. Short byte strings and temporary files cover
 * the refusals, while installed Noto CJK and DejaVu fonts supply real faces. FreeType is called
 * directly to compare glyphs, so the region test does not rest on face numbers alone.
 */
#include "vorlinth_terminal_view/font_files.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <set>

#include "font_folder.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_terminal_view {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> read_all(const fs::path& path) {
    // The limit is 1 GiB, so that the large collection fits; a failed read becomes an empty
    // vector.
    auto bytes = read_font_file(path, std::uintmax_t{1} << 30);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The glyph a face draws a character with.
FT_UInt glyph_of(std::span<const std::uint8_t> file, std::uint32_t face_index, char32_t c) {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // Stays 0 when the face does not open, the same value FreeType gives for a character the face
    // lacks.
    FT_UInt glyph = 0;
    if (FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), face_index, &face) == 0) {
        glyph = FT_Get_Char_Index(face, c);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyph;
}

TEST(FontFiles, SignaturesOfFontsAndCollections) {
    const struct {
        // A std::string rather than a C string, since one signature starts with a zero byte and
        // needs an explicit length.
        std::string bytes;
        bool font;
    } rows[] = {
        {"true....", true},
        {"ttcf....", true},
        {"OTTO....", true},
        {std::string("\0\1\0\0", 4), true},
        {std::string("\0\1\0", 3), false},
        {"wOFF....", false},
        {"", false},
        {"<html>", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(has_font_signature(bytes_of(row.bytes)), row.font) << row.bytes;
}

TEST(FontFiles, ReadsOnlyFontsWithinTheSizeLimit) {
    test_support::TempDir dir;
    // 4 + 60 = 64 bytes: a limit of 64 must accept the file and 63 must refuse it.
    const std::string font = "OTTO" + std::string(60, 'x');
    test_support::write_file(dir / "font.otf", font);
    // Also 64 bytes, so with that limit its size cannot be the reason for the refusal.
    test_support::write_file(dir / "page.html", "<html>" + std::string(58, 'x'));
    fs::create_directory(dir / "folder.ttf");
    EXPECT_EQ(read_font_file(dir / "font.otf", 64).value_or(std::vector<std::uint8_t>{}), bytes_of(font));
    EXPECT_FALSE(read_font_file(dir / "font.otf", 63));
    EXPECT_FALSE(read_font_file(dir / "page.html", 64));
    EXPECT_FALSE(read_font_file(dir / "missing.ttf", 64));
    EXPECT_FALSE(read_font_file(dir / "folder.ttf", 64));
}

// Noto CJK's collection holds a face per region; the first is the Japanese
// one. Each region's face must draw a Han character that the four regions
// write differently with its own glyph.
TEST(FontFiles, CollectionFaceFollowsTheTextsRegion) {
    const auto noto = read_all(testing::noto_cjk / "NotoSansCJK-Regular.ttc");
    ASSERT_FALSE(noto.empty());
    const struct {
        CjkRegion region;
        std::uint32_t face;
    } rows[] = {
        {CjkRegion::Japanese, 0},
        {CjkRegion::Korean, 1},
        {CjkRegion::SimplifiedChinese, 2},
        {CjkRegion::TraditionalChinese, 3},
    };
    std::set<FT_UInt> glyphs;
    for (const auto& row : rows) {
        const std::uint32_t face = face_for_region(noto, row.region);
        EXPECT_EQ(face, row.face);
        glyphs.insert(glyph_of(noto, face, U'公'));
    }
    // A set drops duplicates, so four entries mean that no two regions share a glyph.
    EXPECT_EQ(glyphs.size(), 4u) << "公 has one form per region";
    // Without this, one face lacking the character would still count as a distinct form.
    EXPECT_FALSE(glyphs.contains(0));

    // A single font, or bytes that are no collection, have only face 0.
    const auto dejavu = read_all(testing::dejavu / "DejaVuSansMono.ttf");
    EXPECT_EQ(face_for_region(dejavu, CjkRegion::Korean), 0u);
    EXPECT_EQ(face_for_region(bytes_of("ttcf"), CjkRegion::Korean), 0u);
    // The first 64 bytes keep the collection's signature but cut off the fonts behind it.
    EXPECT_EQ(face_for_region(std::span(noto).first(64), CjkRegion::Korean), 0u);
}

TEST(FontFiles, TellsWhetherAFaceHasACharacter) {
    const auto noto = read_all(testing::noto_cjk / "NotoSansCJK-Regular.ttc");
    const auto dejavu = read_all(testing::dejavu / "DejaVuSansMono.ttf");
    EXPECT_TRUE(face_has_character(noto, 1, U'가'));
    EXPECT_TRUE(face_has_character(dejavu, 0, U'A'));
    EXPECT_FALSE(face_has_character(dejavu, 0, U'가'));
    // The file has only face 0, so index 1 must fail even though face 0 has the letter.
    EXPECT_FALSE(face_has_character(dejavu, 1, U'A'));
    // These bytes begin with a valid signature, so the answer has to come from the failed parse.
    EXPECT_FALSE(face_has_character(bytes_of("true junk"), 0, U'A'));
}

}  // namespace
}  // namespace vorlinth_terminal_view
