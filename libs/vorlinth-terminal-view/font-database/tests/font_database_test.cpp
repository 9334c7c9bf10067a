#include "vorlinth_terminal_view/font_database.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "font_folder.hpp"
#include "vorlinth_terminal_view/mono_families.hpp"

namespace vorlinth_terminal_view {
namespace {

using testing::FontFolder;
namespace fs = std::filesystem;

// A monospace bitmap font of one glyph, regular and upright: by every rule
// of the face choice the better face of its family.
std::string bdf_font(const std::string& family) {
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += "FC\n";
    return "STARTFONT 2.1\n"
           "FONT -misc-" +
           family +
           "-regular-r-normal--10-100-75-75-c-60-iso10646-1\n"
           "SIZE 10 75 75\nFONTBOUNDINGBOX 6 10 0 -2\n"
           "STARTPROPERTIES 6\nFAMILY_NAME \"" +
           family +
           "\"\nWEIGHT_NAME \"Regular\"\nSLANT \"R\"\n"
           "SPACING \"C\"\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\n"
           "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n" +
           rows + "ENDCHAR\nENDFONT\n";
}

// A folder where each rule of the face choice decides one family: without
// the rule, another face of that family would be chosen.
void add_fixture_fonts(FontFolder& folder) {
    namespace t = testing;
    // DejaVu Sans Mono: Bold, Oblique and Book; Book is nearest to 400.
    for (const char* name : {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf"})
        folder.copy(t::dejavu / name, name);
    folder.copy(t::dejavu / "DejaVuSans.ttf", "DejaVuSans.ttf");
    // JetBrains Mono: the italic face has the normal weight, so only the
    // upright rule keeps it out; of Light (300) and Medium (500), listed
    // first, the smaller PostScript name (Light) wins. fontconfig calls the
    // Medium face dual-width; its "post" table says fixed pitch.
    folder.copy(t::jetbrains / "JetBrainsMono-Medium.ttf", "JetBrainsMono-A-Medium.ttf");
    folder.copy(t::jetbrains / "JetBrainsMono-Italic.ttf", "JetBrainsMono-Italic.ttf");
    folder.copy(t::jetbrains / "JetBrainsMono-Light.ttf", "JetBrainsMono-Light.ttf");
    // Width Mono: a condensed Book face first, then a Bold of normal width.
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "width-a.ttf"), {.family = "Width Mono", .width = 75});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono-Bold.ttf", "width-b.ttf"), {.family = "Width Mono"});
    // Two families whose names differ only in case.
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "case-a.ttf"), {.family = "CASE Mono"});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "case-b.ttf"), {.family = "Case Mono"});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "unicode.ttf"), {.family = "Ünï Mono"});
    // Names the list leaves out, and the longest it takes (in characters,
    // not bytes).
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "tab.ttf"), {.family = "Tab\tMono"});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "c1.ttf"), {.family = "C1\u0085Mono"});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "blank.ttf"), {.family = " \u3000 "});
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "long.ttf"), {.family = std::string(257, 'x')});
    std::string hangul;
    for (int i = 0; i < 256; ++i)
        hangul += "가";
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono.ttf", "hangul.ttf"), {.family = hangul});
    folder.write("junk.ttf", "not a font at all");
    // A face the interface cannot draw with (a bitmap font here, as a Type 1
    // face of Nimbus Mono PS is beside its OpenType one): never listed, so
    // its family takes the OpenType face even where the other would win, and
    // a family of such faces only is not offered.
    folder.write("dual-a.bdf", bdf_font("Dual Mono"));
    folder.edit(folder.copy(t::dejavu / "DejaVuSansMono-Bold.ttf", "dual-b.ttf"), {.family = "Dual Mono"});
    folder.write("bitmap.bdf", bdf_font("Bitmap Mono"));
    // The CJK collection's monospace faces are dual-width: not fixed pitch.
    folder.link(t::noto_cjk / "NotoSansCJK-Regular.ttc", "NotoSansCJK-Regular.ttc");
    // The same file reached through a second folder.
    folder.link(folder.fonts() / "DejaVuSansMono.ttf", folder.root() / "more/again.ttf");
    folder.configure({folder.fonts(), folder.root() / "more"});
}

const FontFaceInfo* find_face(const FontDatabase& db, const fs::path& file, std::uint32_t index = 0) {
    const auto faces = db.faces();
    auto it = std::find_if(faces.begin(), faces.end(),
                           [&](const FontFaceInfo& f) { return f.source.filename() == file && f.face_index == index; });
    return it == faces.end() ? nullptr : &*it;
}

class FontDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_fixture_fonts(folder);
        set = load_system_font_set();
    }
    FontFolder folder;
    SystemFontSet set;
};

TEST_F(FontDatabaseTest, ReadsEachFacesAttributes) {
    struct Row {
        const char* file;
        std::uint32_t index;
        const char* family;
        const char* postscript;
        FontStyle style;
        std::uint16_t weight;
        std::uint8_t width;
        bool fixed;
    };
    const Row rows[] = {
        {"DejaVuSansMono.ttf", 0, "DejaVu Sans Mono", "DejaVuSansMono", FontStyle::Normal, 400, 5, true},
        {"DejaVuSansMono-Oblique.ttf", 0, "DejaVu Sans Mono", "DejaVuSansMono-Oblique", FontStyle::Oblique, 400, 5,
         true},
        {"DejaVuSansMono-Bold.ttf", 0, "DejaVu Sans Mono", "DejaVuSansMono-Bold", FontStyle::Normal, 700, 5, true},
        {"DejaVuSans.ttf", 0, "DejaVu Sans", "DejaVuSans", FontStyle::Normal, 400, 5, false},
        {"JetBrainsMono-Italic.ttf", 0, "JetBrains Mono", "JetBrainsMono-Italic", FontStyle::Italic, 400, 5, true},
        {"JetBrainsMono-Light.ttf", 0, "JetBrains Mono", "JetBrainsMono-Light", FontStyle::Normal, 300, 5, true},
        {"JetBrainsMono-A-Medium.ttf", 0, "JetBrains Mono", "JetBrainsMono-Medium", FontStyle::Normal, 500, 5, true},
        {"width-a.ttf", 0, "Width Mono", "DejaVuSansMono", FontStyle::Normal, 400, 3, true},
        {"NotoSansCJK-Regular.ttc", 1, "Noto Sans CJK KR", "NotoSansCJKkr-Regular", FontStyle::Normal, 400, 5, false},
        {"NotoSansCJK-Regular.ttc", 6, "Noto Sans Mono CJK KR", "NotoSansMonoCJKkr-Regular", FontStyle::Normal, 400, 5,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " #" + std::to_string(row.index));
        const FontFaceInfo* face = find_face(set.database, row.file, row.index);
        ASSERT_NE(face, nullptr);
        ASSERT_FALSE(face->families.empty());
        EXPECT_EQ(face->families.front(), row.family);
        EXPECT_EQ(face->postscript_name, row.postscript);
        EXPECT_EQ(face->style, row.style);
        EXPECT_EQ(face->weight, row.weight);
        EXPECT_EQ(face->width_class, row.width);
        EXPECT_EQ(face->fixed_pitch, row.fixed);
        EXPECT_TRUE(face->source.is_absolute());
        EXPECT_EQ(face->source, fs::canonical(face->source));
    }
    // The collection's link resolves to Debian's file, all ten faces of it.
    const FontFaceInfo* noto = find_face(set.database, "NotoSansCJK-Regular.ttc", 9);
    ASSERT_NE(noto, nullptr);
    EXPECT_EQ(noto->source, testing::noto_cjk / "NotoSansCJK-Regular.ttc");
    // Junk and faces the interface cannot draw are left out; a file reached
    // through two folders counts once.
    EXPECT_EQ(find_face(set.database, "junk.ttf"), nullptr);
    EXPECT_EQ(find_face(set.database, "dual-a.bdf"), nullptr);
    EXPECT_EQ(find_face(set.database, "bitmap.bdf"), nullptr);
    EXPECT_EQ(std::count_if(set.database.faces().begin(), set.database.faces().end(),
                            [](const FontFaceInfo& f) { return f.source.filename() == "DejaVuSansMono.ttf"; }),
              1);
}

TEST_F(FontDatabaseTest, MonospaceFamiliesTakeOneChosenFaceEach) {
    std::string hangul;
    for (int i = 0; i < 256; ++i)
        hangul += "가";
    // In the order of the lowercase names, byte by byte.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CASE Mono", "case-a.ttf"},   {"DejaVu Sans Mono", "DejaVuSansMono.ttf"},
        {"Dual Mono", "dual-b.ttf"},   {"JetBrains Mono", "JetBrainsMono-Light.ttf"},
        {"Width Mono", "width-b.ttf"}, {"Ünï Mono", "unicode.ttf"},
        {hangul, "hangul.ttf"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (const MonoFamily& family : set.mono_families)
        got.emplace_back(family.name, set.database.face(family.face)->source.filename());
    EXPECT_EQ(got, expected);
}

TEST_F(FontDatabaseTest, LookupIgnoresOnlyAsciiLetterCase) {
    const struct {
        const char* request;
        const char* found;  // nullptr: none
    } rows[] = {
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
        {"dejavu SANS mono", "DejaVu Sans Mono"},
        {"case mono", "CASE Mono"},
        {"Ünï MONO", "Ünï Mono"},
        {"üNÏ Mono", nullptr},
        {"DejaVu Sans Mono ", nullptr},
        {"DejaVu", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        const MonoFamily* family = find_mono_family(set.mono_families, row.request);
        if (row.found) {
            ASSERT_NE(family, nullptr);
            EXPECT_EQ(family->name, row.found);
        } else {
            EXPECT_EQ(family, nullptr);
        }
    }
}

TEST_F(FontDatabaseTest, FaceBytesAreTheWholeFileReadAgainEachTime) {
    const MonoFamily* family = find_mono_family(set.mono_families, "Width Mono");
    ASSERT_NE(family, nullptr);
    auto data = face_font_data(set.database, family->face);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->face_index, 0u);
    EXPECT_EQ(data->bytes.size(), fs::file_size(testing::dejavu / "DejaVuSansMono-Bold.ttf"));

    const FontFaceInfo* noto = find_face(set.database, "NotoSansCJK-Regular.ttc", 6);
    ASSERT_NE(noto, nullptr);
    const FaceId noto_id{static_cast<std::uint32_t>(noto - set.database.faces().data())};
    auto collection = face_font_data(set.database, noto_id);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->face_index, 6u);
    EXPECT_EQ(collection->bytes.size(), fs::file_size(noto->source));

    EXPECT_FALSE(face_font_data(set.database, FaceId{static_cast<std::uint32_t>(set.database.faces().size())}));
    fs::remove(folder.fonts() / "width-b.ttf");
    EXPECT_FALSE(face_font_data(set.database, family->face));
}

TEST(FontDatabase, AnEmptyFolderGivesNoFaces) {
    FontFolder folder;
    fs::create_directories(folder.fonts());
    folder.configure();
    const SystemFontSet set = load_system_font_set();
    EXPECT_TRUE(set.database.faces().empty());
    EXPECT_TRUE(set.mono_families.empty());
}

}  // namespace
}  // namespace vorlinth_terminal_view
