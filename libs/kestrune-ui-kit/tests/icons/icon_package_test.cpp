/*
 * Checks how icon packages are found by id and read from disk: which documents and pictures load,
 * which are refused, and with what message. The tests write files through an IconPackageFolder,
 * pass the path to read_icon_package and reduce the result to text with icon_package_error, so
 * success and refusal compare the same way. Pictures go below "pack/", the folder the package's
 * image paths start from, and must be there before the package is read. Several limits are tried
 * at the largest accepted value and one step beyond it.
 */
#include "kestrune_ui_kit/icons/icon_package.hpp"

#include <gtest/gtest.h>

#include "icon_package_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

using testing::icon_fixture_bmp;
using testing::icon_fixture_png;
using testing::IconPackageFolder;

// Success maps to "(loaded)", so a table of cases can hold both outcomes in one string column. The
// error is read only when the result holds no value, as error() requires.
std::string icon_package_error(const std::expected<IconPackage, Error>& result) {
    return result ? std::string("(loaded)") : result.error().message();
}

// The outcome of a package whose `Folder` is the picture at `image`.
std::string icon_picture_outcome(const IconPackageFolder& f, const std::string& image) {
    // The path is pasted into the JSON unescaped, so a quote or backslash in `image` would change
    // the document instead of the path.
    return icon_package_error(read_icon_package(f.package(R"({"Folder":{"image":")" + image + R"("}})")));
}

TEST(IconPackage, BuiltInPackages) {
    // value() throws when the id is not found, which fails the test at this line.
    const auto lucide = builtin_icon_package("lucide").value();
    EXPECT_EQ(lucide.name, "Lucide");
    EXPECT_FALSE(lucide.stroke_width);
    EXPECT_TRUE(lucide.remap.empty());
    const auto bold = builtin_icon_package("lucide-bold").value();
    EXPECT_EQ(bold.name, "Lucide Bold");
    // 2.75 has an exact float representation, so plain equality is enough.
    EXPECT_EQ(bold.stroke_width, 2.75f);
    const auto solid = builtin_icon_package("kestrune-solid").value();
    EXPECT_EQ(solid.name, "KESTRUNE Solid");
    // Comparing the whole map also catches an extra remap. Open and closed folders share one
    // filled glyph.
    EXPECT_EQ(solid.remap, (std::map<Icon, Icon>{{Icon::Folder, Icon::FolderFilled},
                                                 {Icon::FolderOpen, Icon::FolderFilled},
                                                 {Icon::File, Icon::FileFilled}}));
    for (const auto* id : {"lucide", "lucide-bold", "kestrune-solid"})
        EXPECT_TRUE(builtin_icon_package(id)->pictures.empty()) << id;
    // Ids match exactly, with no case folding and no trimming. "file" alone is no id either,
    // although the ids of packages read from disk start with "file:".
    for (const auto* id : {"Lucide", "", "file", "lucide "}) {
        const auto unknown = builtin_icon_package(id);
        // The next line calls error(), which is valid only on a failed result, so the test has to
        // stop here if the id was found.
        ASSERT_FALSE(unknown) << id;
        EXPECT_EQ(unknown.error().message(), "Unknown icon package");
    }
    EXPECT_EQ(icon_by_name("ChevronDown"), Icon::ChevronDown);
    EXPECT_FALSE(icon_by_name("chevrondown"));
}

TEST(IconPackage, FilesReadUpToTheirLimit) {
    IconPackageFolder f;
    const auto exact = f.put("exact", std::string(10, 'x'));
    // The limit is inclusive: 10 bytes pass at a limit of 10 and fail at 9.
    EXPECT_EQ(read_package_file(exact, 10).value().size(), 10u);
    const auto over = read_package_file(exact, 9);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "Icon package file size exceeded");
    const auto missing = read_package_file(f.dir / "none", 10);
    ASSERT_FALSE(missing);
    // A missing file reports the system's own text, not a package message.
    EXPECT_EQ(missing.error().message(), "No such file or directory");
}

// Each document's outcome: the error text, or "(loaded)".
TEST(IconPackage, DocumentChecks) {
    const std::string ok_icons = R"({"Folder":{"glyph":"FolderFilled"}})";
    struct Case {
        std::string document;
        std::string expected;
    };
    // Supplies a valid schema and name, so the outcome depends on the members passed in.
    const auto with = [&](std::string_view members) {
        return std::string(R"({"schemaVersion":1,"name":"Pack",)") + std::string(members) + "}";
    };
    // The schema must be the integer 1: both 1.0 and "1" are refused. Names hold 1 to 128
    // characters, and strokeWidth includes both 1 and 4. A null strokeWidth is an error, unlike an
    // absent one. A glyph or image of the wrong type counts as not given, and a single bad role
    // refuses the package even after a good one.
    const Case cases[] = {
        {with(R"("icons":)" + ok_icons), "(loaded)"},
        {R"({"schemaVersion":1.0,"name":"Pack","icons":{}})", "Unsupported icon package schema"},
        {R"({"schemaVersion":"1","name":"Pack","icons":{}})", "Unsupported icon package schema"},
        {R"({"schemaVersion":2,"name":"Pack","icons":{}})", "Unsupported icon package schema"},
        {R"({"name":"Pack","icons":{}})", "Unsupported icon package schema"},
        {R"([1])", "Unsupported icon package schema"},
        {R"({"schemaVersion":1,"icons":{}})", "Package name missing or too long"},
        {R"({"schemaVersion":1,"name":"","icons":{}})", "Package name missing or too long"},
        {R"({"schemaVersion":1,"name":7,"icons":{}})", "Package name missing or too long"},
        {R"({"schemaVersion":1,"name":")" + std::string(129, 'n') + R"(","icons":{}})",
         "Package name missing or too long"},
        {R"({"schemaVersion":1,"name":")" + std::string(128, 'n') + R"(","icons":{}})", "(loaded)"},
        {with(R"("strokeWidth":1,"icons":{})"), "(loaded)"},
        {with(R"("strokeWidth":4,"icons":{})"), "(loaded)"},
        {with(R"("strokeWidth":2.5,"icons":{})"), "(loaded)"},
        {with(R"("strokeWidth":0.99,"icons":{})"), "strokeWidth must be between 1 and 4"},
        {with(R"("strokeWidth":4.01,"icons":{})"), "strokeWidth must be between 1 and 4"},
        {with(R"("strokeWidth":"2","icons":{})"), "strokeWidth must be between 1 and 4"},
        {with(R"("strokeWidth":null,"icons":{})"), "strokeWidth must be between 1 and 4"},
        {with(R"("strokeWidth":-2,"icons":{})"), "strokeWidth must be between 1 and 4"},
        {with(R"("other":1)"), "Icon definitions missing or too many"},
        {with(R"("icons":[])"), "Icon definitions missing or too many"},
        {with(R"("icons":{"folder":{"glyph":"File"}})"), "Unknown icon role"},
        {with(R"("icons":{"Folder":{"glyph":"Nope"}})"), "Unknown glyph"},
        {with(R"("icons":{"Folder":{}})"), "Each icon needs glyph or image"},
        {with(R"("icons":{"Folder":"File"})"), "Each icon needs glyph or image"},
        {with(R"("icons":{"Folder":{"glyph":3,"image":7}})"), "Each icon needs glyph or image"},
        {with(R"("icons":{"Folder":{"glyph":"File"},"Nope":{"glyph":"File"}})"), "Unknown icon role"},
        {"{not json", "[json.exception.parse_error.101]"},
    };
    for (const auto& c : cases) {
        IconPackageFolder f;
        const auto path = f.put("pack.json", c.document);
        const std::string got = icon_package_error(read_icon_package(path));
        // Only the start of the message is compared, because the JSON parser's text goes on after
        // its error number with details of the position.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.document;
    }
}

TEST(IconPackage, IdNameAndStrokeOfALoadedPackage) {
    IconPackageFolder f;
    // The last argument carries its own trailing comma, since it is spliced in ahead of other
    // members.
    const auto path = f.package(R"({"Folder":{"glyph":"FolderFilled"}})", "Mono line", R"("strokeWidth":1.5,)");
    // The package is opened through this link to its folder, so the path passed in differs from
    // the one expected in the id.
    std::filesystem::create_symlink(path.parent_path(), f.dir / "linked");
    const auto package = read_icon_package(f.dir / "linked" / "pack.json").value();
    // The expected path goes through canonical() as well, because the temporary folder may itself
    // lie behind a link.
    EXPECT_EQ(package.id, "file:" + std::filesystem::canonical(path).string()) << "the canonical path, links resolved";
    EXPECT_EQ(package.name, "Mono line");
    EXPECT_EQ(package.stroke_width, 1.5f);
    EXPECT_EQ(package.remap.at(Icon::Folder), Icon::FolderFilled);
}

TEST(IconPackage, AtMost155Members) {
    // Builds an object with n members that all draw the Folder glyph. Real icon names keep the
    // first 155 keys valid and distinct.
    const auto members = [](std::size_t n) {
        std::string icons = "{";
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) icons += ",";
            // The 156th needs a name no icon has; the count is checked first.
            const std::string role = i < icon_count ? std::string(icon_name(static_cast<Icon>(i))) : "Extra";
            icons += "\"" + role + R"(":{"glyph":"Folder"})";
        }
        return icons + "}";
    };
    IconPackageFolder f;
    const auto all = read_icon_package(f.package(members(155)));
    ASSERT_TRUE(all) << icon_package_error(all);
    // A map keeps one entry per role, so 155 entries mean that no name repeats, and that Folder
    // mapped to itself is stored too.
    EXPECT_EQ(all->remap.size(), 155u);
    EXPECT_EQ(icon_package_error(read_icon_package(f.package(members(156)))), "Icon definitions missing or too many");
}

TEST(IconPackage, AGlyphBesideAnImageNeverOpensThePicture) {
    IconPackageFolder f;
    // The picture does not exist: reading it would fail the package.
    const auto package = read_icon_package(f.package(R"({"Folder":{"glyph":"FolderFilled","image":"gone.png"}})"));
    ASSERT_TRUE(package) << icon_package_error(package);
    EXPECT_EQ(package->remap.at(Icon::Folder), Icon::FolderFilled);
    EXPECT_TRUE(package->pictures.empty());
}

TEST(IconPackage, PicturePathsStayInsideThePackageFolder) {
    IconPackageFolder f;
    const std::string png = icon_fixture_png(4, 4, Color::rgb(10, 20, 30));
    f.put("pack/sub/folder.png", png);
    f.put("outside.png", png);
    // Two ways out of the folder whose text looks harmless: a link to a file, and a link to the
    // parent folder that a longer path passes through.
    std::filesystem::create_symlink(f.dir / "outside.png", f.dir / "pack" / "link.png");
    std::filesystem::create_symlink(f.dir.path(), f.dir / "pack" / "up");
    // Paths that are absolute, empty or contain "." or ".." get the first message, even
    // "sub/../sub/folder.png", which would end up inside. Links pass that rule and are refused for
    // where they lead. A path that is merely absent keeps the system's error.
    const std::pair<std::string, std::string> cases[] = {
        {"sub/folder.png", "(loaded)"},
        {"../outside.png", "Only package-relative image paths are allowed"},
        {"sub/../sub/folder.png", "Only package-relative image paths are allowed"},
        {"./sub/folder.png", "Only package-relative image paths are allowed"},
        {(f.dir / "outside.png").string(), "Only package-relative image paths are allowed"},
        {"", "Only package-relative image paths are allowed"},
        {"link.png", "Image escapes package directory"},
        {"up/outside.png", "Image escapes package directory"},
        {"missing.png", "No such file or directory"},
    };
    for (const auto& [image, expected] : cases) EXPECT_EQ(icon_picture_outcome(f, image), expected) << image;
}

TEST(IconPackage, PicturesAreRecognisedBoundedAndPremultiplied) {
    IconPackageFolder f;
    // Named against their content: the bytes decide.
    f.put("pack/half.jpg", icon_fixture_png(2, 2, Color{200, 100, 50, 128}));
    f.put("pack/two.dat", icon_fixture_bmp());
    const auto package = read_icon_package(f.package(R"({"Folder":{"image":"half.jpg"},"File":{"image":"two.dat"}})"));
    ASSERT_TRUE(package) << icon_package_error(package);
    const ui_toolkit::Image& half = package->pictures.at(Icon::Folder);
    // Stops before pixel(1, 1) is read from a picture that might be smaller.
    ASSERT_EQ(half.width, 2);
    // Each channel is scaled by 128/255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1,
    // rounded to 100, 50 and 25.
    EXPECT_EQ(half.pixel(1, 1), (Color{100, 50, 25, 128})) << "straight (200, 100, 50) at alpha 128, premultiplied";
    const ui_toolkit::Image& two = package->pictures.at(Icon::File);
    ASSERT_EQ(two.width, 2);
    // Red on the left and blue on the right would trade places if the channels were read in the
    // wrong order.
    EXPECT_EQ(two.pixel(0, 0), Color::rgb(255, 0, 0));
    EXPECT_EQ(two.pixel(1, 0), Color::rgb(0, 0, 255));

    // The bound applies to a side, not the area: 257 by 10 is refused, while 256 by 256 loads.
    f.put("pack/wide.png", icon_fixture_png(257, 10, Color::rgb(1, 2, 3)));
    f.put("pack/edge.png", icon_fixture_png(256, 256, Color::rgb(1, 2, 3)));
    f.put("pack/text.png", "not a picture at all");
    std::string heavy = icon_fixture_png(4, 4, Color::rgb(1, 2, 3));
    // One byte above 1 MiB (1048576). The picture at the front is a valid 4 by 4 PNG, so only the
    // file size can refuse it.
    heavy.resize(1048577, '\0');
    f.put("pack/heavy.png", heavy);
    const std::pair<std::string, std::string> cases[] = {
        {"wide.png", "not a readable image: picture larger than allowed"},
        {"edge.png", "(loaded)"},
        {"text.png", "unknown picture format"},
        {"heavy.png", "Icon package file size exceeded"},
    };
    for (const auto& [image, expected] : cases) EXPECT_EQ(icon_picture_outcome(f, image), expected) << image;
}

TEST(IconPackage, ThePackageFileItselfIsBounded) {
    IconPackageFolder f;
    std::string document = R"({"schemaVersion":1,"name":"Pack","icons":{}})";
    // Pads to exactly 256 KiB. Trailing spaces are legal JSON whitespace, so the document still
    // parses, and one more space crosses the limit.
    document.resize(262144, ' ');
    EXPECT_EQ(icon_package_error(read_icon_package(f.put("pack.json", document))), "(loaded)");
    document.push_back(' ');
    EXPECT_EQ(icon_package_error(read_icon_package(f.put("pack.json", document))), "Icon package file size exceeded");
}

// Seventeen pictures of 1 MiB each (a small PNG padded after its end): the
// first sixteen fill the 16 MiB budget exactly, the seventeenth breaks it.
TEST(IconPackage, SeventeenPicturesOfOneMebibyteBreakTheBudget) {
    IconPackageFolder f;
    std::string icons = "{";
    for (int i = 0; i < 17; ++i) {
        std::string picture = icon_fixture_png(4, 4, Color::rgb(static_cast<std::uint8_t>(i), 0, 0));
        // Exactly 1 MiB, the most a single picture may have, so the total is what fails: 16 x
        // 1048576 = 16777216 bytes fit, and the next picture does not.
        picture.resize(1048576, '\0');
        f.put("pack/p" + std::to_string(i) + ".png", picture);
        if (i > 0) icons += ",";
        // The first 17 icon names serve as roles. They must be real and distinct, or the package
        // would fail for another reason or hold fewer pictures.
        icons += "\"" + std::string(icon_name(static_cast<Icon>(i))) + R"(":{"image":"p)" + std::to_string(i) +
                 R"(.png"})";
    }
    icons += "}";
    EXPECT_EQ(icon_package_error(read_icon_package(f.package(icons))), "Package image budget exceeded");
}

}  // namespace
}  // namespace kestrune_ui_kit
