/*
 * Builds the interface's fonts from files laid out under a folder that stands for the file
 * system's root, then compares the registered data, the family lists and the list of sources.
 * Tests place fonts in a FontFolder and call build_ui_fonts on it, often through build(), so the
 * fonts installed on the machine don't decide the outcome. The order of a family list matters as
 * much as its contents, because it is the order of fallback. The last test also depends on
 * lifetime: a build shares bytes with an earlier result only while that result is still held.
 */
#include "vorlinth_terminal_view/ui_fonts.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "font_test_support.hpp"

namespace vorlinth_terminal_view {
namespace {

using namespace testing;
namespace key = ui_font_key;
using Families = std::vector<std::string>;

// Binary mode keeps line ends untouched, so the result can be compared with font data byte for
// byte. A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No Windows fonts folder is passed, so list entries that are bare file names are skipped in the
// tests using this.
UiFonts build(const FontFolder& folder, CjkVariant variant = CjkVariant::None) {
    return build_ui_fonts(RecordingTextEngine::defaults(), variant, {.root = folder.root()});
}

// Everything there: the built-in fonts (Inter standing in for the interface
// font, JetBrains Mono compiled in) come first, and the system lists they
// would fall back on are not used.
TEST(UiFonts, BuiltinFontsThenKoreanAndSymbolFonts) {
    FontFolder folder;
    // The returned paths follow the order of the argument, so placed[0] is the regular interface
    // font and placed[5] the symbol font. The last two files are placed but must not appear among
    // the sources.
    const auto placed = place_system_fonts(folder, {inter_regular, inter_semibold, inter_medium, noto_regular,
                                                    noto_bold, dejavu_sans, dejavu_sans_bold, dejavu_mono});
    const UiFonts fonts = build(folder);
    EXPECT_EQ(fonts.result.sources,
              (Families{placed[0].string(), placed[1].string(), placed[2].string(), placed[3].string(),
                        placed[4].string(), "embedded:JetBrainsMono-Regular", placed[5].string()}));
    EXPECT_FALSE(fonts.result.korean_missing);

    const auto& data = fonts.definitions.data;
    EXPECT_EQ(*data.at(key::mono).bytes, file_bytes(jetbrains / "JetBrainsMono-Regular.ttf"));
    EXPECT_EQ(*data.at(key::ui).bytes, file_bytes(inter_regular));
    // The Korean face of the collection, not its first (Japanese) one.
    EXPECT_EQ(data.at(key::kr).face_index, 1u);
    // The bold collection orders its faces like the regular one, so Korean is face 1 in both.
    EXPECT_EQ(data.at(key::kr_bold).face_index, 1u);
    for (const auto& [name, font] : data)
        EXPECT_EQ(font.vertical_offset, 0) << name;

    // The first three names are keys of fonts registered in data. The rest are families known by
    // name only, and they come last so that a registered font is preferred.
    const Families proportional{"ui", "kr", "symbols", "Inter", "Noto Sans CJK KR", "DejaVu Sans"};
    const auto& families = fonts.definitions.families;
    EXPECT_EQ(families.at(ui_toolkit::proportional_family), proportional);
    EXPECT_EQ(families.at(bold_family),
              (Families{"ui-bold", "kr-bold", "ui", "kr", "symbols", "Inter", "Noto Sans CJK KR", "DejaVu Sans"}));
    // No medium Korean font is registered, so the regular one follows ui-medium directly, ahead of
    // the regular interface font.
    EXPECT_EQ(families.at(medium_family),
              (Families{"ui-medium", "kr", "ui", "symbols", "Inter", "Noto Sans CJK KR", "DejaVu Sans"}));
    EXPECT_EQ(families.at(ui_toolkit::monospace_family),
              (Families{"mono", "kr", "symbols", "DejaVu Sans Mono", "Noto Sans Mono CJK KR", "DejaVu Sans"}));
}

// A CJK interface puts its own fonts in front of the Korean ones, with the
// collection's face for its language; only the Japanese ones sit lower.
TEST(UiFonts, CjkInterfacesTakeTheirLanguagesFace) {
    FontFolder folder;
    place_system_fonts(folder, {inter_regular, inter_semibold, inter_medium, noto_regular, noto_bold, dejavu_sans});
    // The face numbers are positions in the collection: 0 Japanese, 1 Korean, 2 Simplified
    // Chinese, 3 Traditional Chinese.
    const struct {
        CjkVariant variant;
        std::uint32_t face;
        float offset;
    } rows[] = {
        {CjkVariant::Japanese, 0, 0.22f},
        {CjkVariant::SimplifiedChinese, 2, 0},
        {CjkVariant::TraditionalChinese, 3, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.variant));
        const UiFonts fonts = build(folder, row.variant);
        const auto& data = fonts.definitions.data;
        for (const char* name : {key::native, key::native_bold}) {
            ASSERT_TRUE(data.contains(name)) << name;
            EXPECT_EQ(data.at(name).face_index, row.face) << name;
            EXPECT_FLOAT_EQ(data.at(name).vertical_offset, row.offset) << name;
        }
        // The Korean font comes from the same collection as the native one, yet it keeps its own
        // face and a zero offset whatever the language.
        EXPECT_EQ(data.at(key::kr).face_index, 1u);
        EXPECT_EQ(data.at(key::kr).vertical_offset, 0);
        const auto& families = fonts.definitions.families;
        EXPECT_EQ(families.at(ui_toolkit::proportional_family),
                  (Families{"ui", "native", "kr", "symbols", "Inter", "Noto Sans CJK KR", "DejaVu Sans"}));
        EXPECT_EQ(
            families.at(ui_toolkit::monospace_family),
            (Families{"mono", "native", "kr", "symbols", "DejaVu Sans Mono", "Noto Sans Mono CJK KR", "DejaVu Sans"}));
        EXPECT_EQ(families.at(bold_family)[1], "native-bold");
        // Nine sources come from six placed files: interface font in three weights, Korean in two,
        // mono and symbols make seven, and the native font in two weights adds two. A file used
        // for two faces is listed once for each.
        EXPECT_EQ(fonts.result.sources.size(), 9u);
    }
    EXPECT_FALSE(build(folder, CjkVariant::None).definitions.data.contains(key::native));
    EXPECT_EQ(cjk_variant_for(vorlinth_i18n::UiLanguage::Ja), CjkVariant::Japanese);
    EXPECT_EQ(cjk_variant_for(vorlinth_i18n::UiLanguage::Zh), CjkVariant::SimplifiedChinese);
    EXPECT_EQ(cjk_variant_for(vorlinth_i18n::UiLanguage::ZhHant), CjkVariant::TraditionalChinese);
    EXPECT_EQ(cjk_variant_for(vorlinth_i18n::UiLanguage::Ko), CjkVariant::None);
    EXPECT_EQ(cjk_variant_for(vorlinth_i18n::UiLanguage::En), CjkVariant::None);
}

// Whether Hangul can be drawn is asked of the fonts: a system font standing
// in for a missing interface font draws none.
TEST(UiFonts, KoreanIsMissingWhenNoInterfaceFontDrawsHangul) {
    // The third row has the interface and symbol fonts in place and still reports Korean as
    // missing, so the flag doesn't simply mean that no fonts were found. The font "mono" is in
    // every row because it is compiled in.
    const struct {
        const char* name;
        std::vector<fs::path> files;
        bool korean_missing;
        Families registered;
    } rows[] = {
        {"nothing installed", {}, true, {"mono"}},
        {"DejaVu only", {dejavu_sans, dejavu_sans_bold}, true, {"mono", "symbols", "ui", "ui-bold", "ui-medium"}},
        {"no CJK",
         {inter_regular, inter_semibold, inter_medium, dejavu_sans},
         true,
         {"mono", "symbols", "ui", "ui-bold", "ui-medium"}},
        {"CJK only", {noto_regular}, false, {"kr", "mono"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FontFolder folder;
        place_system_fonts(folder, row.files);
        const UiFonts fonts = build(folder);
        EXPECT_EQ(fonts.result.korean_missing, row.korean_missing);
        Families registered;
        // The expected lists are in alphabetical order, because data is walked in the order of its
        // keys.
        for (const auto& [name, data] : fonts.definitions.data)
            registered.push_back(name);
        EXPECT_EQ(registered, row.registered);
    }
}

// A file is usable when it exists, is no larger than 64 MiB and starts like
// a font; else the list goes on to its next entry.
TEST(UiFonts, UnusableFilesAreSkippedForTheNextEntry) {
    // Both paths are entries for the same Korean collection, and this one is tried before the
    // other.
    const fs::path first = "usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const fs::path second = "usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc";
    const std::uintmax_t limit = 64 * 1024 * 1024;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make_first;
        bool first_taken;
    } rows[] = {
        {"missing", [](const fs::path&) {}, false},
        {"no font", [](const fs::path& p) { std::ofstream(p) << "<html></html>"; }, false},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, false},
        {"over 64 MiB",
         [&](const fs::path& p) {
             // These four bytes are the signature of a font collection. Enlarging the file fills
             // the rest with zeros, so only the size can make this row fail.
             std::ofstream(p) << "ttcf";
             // One byte over the limit is refused, while the next row's file of exactly 67,108,864
             // bytes is accepted.
             fs::resize_file(p, limit + 1);
         },
         false},
        {"64 MiB",
         [&](const fs::path& p) {
             std::ofstream(p) << "ttcf";
             fs::resize_file(p, limit);
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FontFolder folder;
        // The folder is made for every row, since writing a file doesn't create the folders above
        // it.
        fs::create_directories((folder.root() / first).parent_path());
        row.make_first(folder.root() / first);
        // The second entry is a real font in every row, so a refused first entry has a usable one
        // to give way to.
        folder.link(noto_regular, folder.root() / second);
        const UiFonts fonts = build(folder);
        const auto& sources = fonts.result.sources;
        ASSERT_FALSE(sources.empty());
        // No interface font is placed here, so the Korean one heads the sources and shows which of
        // the two paths was chosen.
        EXPECT_EQ(sources.front(), (folder.root() / (row.first_taken ? first : second)).string());
    }
}

// Bare file names are looked up in the Windows fonts folder; without one
// (Linux) they are skipped.
TEST(UiFonts, BareFileNamesNeedTheWindowsFontsFolder) {
    FontFolder folder;
    const fs::path windows = folder.root() / "Windows/Fonts";
    folder.copy(dejavu_sans, windows / "NanumGothic.ttf");
    // This copy lies directly under the root as a lure: a bare name must not be resolved against
    // the root when no fonts folder is given.
    folder.copy(dejavu_sans, folder.root() / "NanumGothic.ttf");
    const auto with = build_ui_fonts({}, CjkVariant::None, {.root = folder.root(), .windows_fonts = windows});
    EXPECT_EQ(with.result.sources.front(), (windows / "NanumGothic.ttf").string());
    EXPECT_TRUE(with.definitions.data.contains(key::kr));
    const auto without = build_ui_fonts({}, CjkVariant::None, {.root = folder.root()});
    EXPECT_FALSE(without.definitions.data.contains(key::kr));
}

TEST(UiFonts, InstallingReplacesEveryFontOfTheEngine) {
    FontFolder folder;
    place_system_fonts(folder, {noto_regular});
    RecordingTextEngine engine;
    // The engine starts with a font and a family of its own, so that the checks below can tell
    // replacing the definitions from adding to them.
    engine.current.data["term-mono-0"] = {};
    engine.current.families["Host Mono"] = {"term-mono-0"};
    const UiFontResult result = install_ui_fonts(engine, CjkVariant::None, {.root = folder.root()});
    EXPECT_FALSE(result.korean_missing);
    // The whole set is handed over in one replacement, not font by font.
    EXPECT_EQ(engine.replacements, 1);
    EXPECT_FALSE(engine.current.data.contains("term-mono-0"));
    EXPECT_FALSE(engine.current.families.contains("Host Mono"));
    EXPECT_EQ(engine.family(ui_toolkit::proportional_family).front(), "kr");
}

// Installing the fonts again while the engine holds the first ones shares
// their files' bytes, so the engine keeps what it loaded instead of holding
// every file and face twice; a file changed since is read again.
TEST(UiFonts, ASecondBuildSharesTheBytesOfUnchangedFilesStillHeld) {
    const auto rewrite_last_byte = [](const fs::path& p) {
        auto bytes = file_bytes(p);
        // Flipping the lowest bit changes the contents for certain while the size and the font
        // signature at the start stay as they were.
        bytes.back() ^= 1;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool shared;
    } rows[] = {
        {"unchanged", [](const fs::path&) {}, true},
        {"replaced by another font",
         [](const fs::path& p) { fs::copy_file(dejavu_sans_bold, p, fs::copy_options::overwrite_existing); }, false},
        {"same size, written later",
         [&](const fs::path& p) {
             // The time is read before the rewrite and then set one second later, so the change
             // shows even where file times are coarse. The size alone could not reveal it.
             const auto written = fs::last_write_time(p);
             rewrite_last_byte(p);
             fs::last_write_time(p, written + std::chrono::seconds(1));
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FontFolder folder;
        const auto placed = place_system_fonts(folder, {inter_regular, noto_regular});
        // first has to stay alive until the second build is done, because only bytes that are
        // still held can be shared.
        const UiFonts first = build(folder);
        row.change(placed[0]);
        const UiFonts second = build(folder);
        const auto& before = first.definitions.data;
        const auto& after = second.definitions.data;
        ASSERT_TRUE(after.contains(key::ui));
        // This compares the pointers, not the contents: equal means that both results hold the
        // very same buffer.
        EXPECT_EQ(after.at(key::ui).bytes == before.at(key::ui).bytes, row.shared);
        // Whether shared or read again, the bytes must match the file as it is now, so a stale
        // buffer would fail here.
        EXPECT_EQ(*after.at(key::ui).bytes, file_bytes(placed[0]));
        // The untouched collection is shared whatever happened to the other.
        EXPECT_EQ(after.at(key::kr).bytes, before.at(key::kr).bytes);
        // Nothing changes between the second and the third build, so their definitions must be
        // equal in every row.
        EXPECT_EQ(second.definitions, build(folder).definitions);
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
