// The icon package section in its states and an icon sheet under each
// package, painted for real (headless) in the light and the dark theme; with
// UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "icon_package_fixture.hpp"
#include "kestrune_ui_kit/icons/icon_package_section.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "settings_colors_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// A file dialog that never opens and never answers, so what a shot shows depends on the stored
// state alone.
class NoIconPicker : public IconPackageFilePicker {
public:
    void start(const IconPackageFileRequest&) override {}
    bool open() const override { return false; }
    // The outer optional empty means no answer yet. An inner empty one would mean a cancelled
    // dialog, which is a different thing to the section.
    std::optional<std::optional<std::filesystem::path>> take_answer() override { return std::nullopt; }
};

// A round picture: a colour wheel fading out at its rim, so that the
// premultiplied edge shows.
std::string icon_render_wheel(int side) {
    // The pixels are appended row by row as RGBA, so the loops must run y outside and x inside.
    // The PNG bytes are returned as a string because the fixture's put() takes file contents that
    // way.
    ui_toolkit::Image image{side, side, {}};
    const float c = static_cast<float>(side) / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the wheel
            // symmetric: with side 48, x = 0 gives -23.5 and x = 47 gives 23.5.
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float r = std::sqrt(dx * dx + dy * dy) / c;
            const float angle = std::atan2(dy, dx);
            // The phases 0, 2.1 and 4.2 lie about a third of a turn apart, so red, green and blue
            // peak in different directions. The cosine is scaled to 0..255, so the cast stays in
            // range.
            const auto channel = [&](float phase) {
                return static_cast<std::uint8_t>(127.5f + 127.5f * std::cos(angle + phase));
            };
            // Opaque up to r = 0.75, then falling to nothing at r = 1; r = 0.9 gives 0.4, an alpha
            // of about 102. Corners have r above 1, and without the clamp a negative value would
            // be cast to an unsigned byte, which is undefined.
            const float alpha = std::clamp((1.0f - r) * 4.0f, 0.0f, 1.0f);
            image.rgba.insert(image.rgba.end(), {channel(0), channel(2.1f), channel(4.2f),
                                                 static_cast<std::uint8_t>(alpha * 255)});
        }
    }
    const auto bytes = ui_toolkit::encode_png(image).value();
    return {bytes.begin(), bytes.end()};
}

// A user package with four pictures and two remaps.
std::shared_ptr<const IconPackage> icon_render_user_package(const testing::IconPackageFolder& f) {
    // The pictures are written next to pack.json because the package names them by paths relative
    // to itself, and they must exist before it is read.
    f.put("pack/wheel.png", icon_render_wheel(48));
    f.put("pack/pictures/square.png", testing::icon_fixture_png(32, 32, Color{40, 160, 240, 200}));
    f.put("pack/pictures/dot.bmp", testing::icon_fixture_bmp());
    // Three files serve four roles, Folder and Settings sharing the wheel, while File and Trash
    // are remapped to other glyphs and need no file.
    const auto path = f.package(R"({"Folder":{"image":"wheel.png"},"Settings":{"image":"wheel.png"},)"
                                R"("Search":{"image":"pictures/square.png"},"Star":{"image":"pictures/dot.bmp"},)"
                                R"("File":{"glyph":"FileFilled"},"Trash":{"glyph":"Close"}})",
                                "Wheels and squares", R"("strokeWidth":1.25,)");
    // A read error fails the test with its message and gives nullptr, so callers check the pointer
    // before using it.
    auto package = read_icon_package(path);
    EXPECT_TRUE(package) << (package ? "" : package.error().message());
    return package ? std::make_shared<const IconPackage>(std::move(*package)) : nullptr;
}

// Counts the pixels inside r that stand out from the background. The right and bottom edges are
// left out, so a 24 by 24 square covers 576 pixels. r is not clipped and has to lie within the
// image.
int icon_render_ink(const ui_toolkit::Image& img, Rect r, Color background) {
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const Color p = img.pixel(x, y);
            // The comparison is made last, so each pixel adds 0 or 1. On white, (220, 220, 220)
            // differs by 105 and counts, while (230, 230, 230) differs by 75 and does not; this
            // keeps faint edge pixels out.
            n += std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 96;
        }
    return n;
}

// One state to paint: the name goes into the window title, the file name and the messages, and
// set_up fills the context before the first frame.
struct IconSectionShot {
    const char* name;
    std::function<void(ui_toolkit::Context&)> set_up;
};

TEST(IconPackageRender, SectionStatesInBothThemes) {
    testing::IconPackageFolder f;
    // Nothing is sent on this channel; the loading shot only needs a receiver that is set.
    auto held = make_icon_load_channel(nullptr);
    const std::string picked = (f.dir / "pack" / "pack.json").string();
    const IconSectionShot shots[] = {
        {"idle", [](ui_toolkit::Context& ctx) { store_icon_package_state(ctx, {.product = "ssh"}); }},
        {"loading",
         [&](ui_toolkit::Context& ctx) {
             store_icon_package_state(
                 ctx, {.pending = "/home/ada/icons/retro-pixels.json", .product = "ssh", .receiver = held.receiver});
         }},
        {"failed",
         [](ui_toolkit::Context& ctx) {
             // Both kinds of failure are set at once, so the image shows the message under each of
             // the two rows.
             store_icon_package_state(ctx, {.error = "Unknown icon package",
                                            .failed = std::pair<std::string, std::string>{
                                                "/home/ada/icons/broken.json", "Unknown icon role"},
                                            .product = "ssh"});
         }},
        {"loaded",
         [&](ui_toolkit::Context& ctx) {
             auto package = icon_render_user_package(f);
             ASSERT_TRUE(package);
             // The package is made active as well as listed and applied, since storing the state
             // alone does not activate anything.
             set_active_icon_package(ctx, package);
             store_icon_package_state(ctx, {.user_packages = {{package->id, package->name}},
                                            .applied = picked,
                                            .applied_name = package->name,
                                            .product = "ssh"});
         }},
    };
    for (const bool dark : {false, true}) {
        for (const auto& shot : shots) {
            const std::string name = std::string("icon-package-section-") + shot.name + (dark ? "-dark" : "-light");
            // Each shot gets its own application, so no active package, state or notice carries
            // over from the one before.
            auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
            shot.set_up(app->context());
            const auto colors =
                testing::settings_colors_from(widget_theme(dark ? builtin_dark_palette() : builtin_light_palette()));
            NoIconPicker picker;
            std::vector<std::string> notices;
            auto w = app->open_window({.title = name, .size = {680, 230}}, [&](ui_toolkit::Ui& ui) {
                apply_theme_style(ui, dark);
                // The whole window is filled with the colour that icon_render_ink later takes as
                // background; any other fill would count as ink.
                ui.painter().rect(ui.screen_rect(), 0, colors.surface);
                ui.child({{24, 12}, {656, 218}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                    if (auto notice = icon_package_section(page, colors, "ssh", "en", picker))
                        notices.push_back(*notice);
                });
            });
            app->step(true);
            app->step(true);
            auto image = app->screenshot(w, 1);
            ASSERT_TRUE(image) << name;
            // The result of saving is dropped on purpose: a folder that can't be written doesn't
            // fail the test.
            if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                (void)ui_toolkit::save_png(*image, std::string(dir) + "/" + name + ".png");
            // The rect is recorded while the section is drawn, so it can be asked for only after a
            // step, and it is used directly as pixel coordinates in the image.
            const auto sample = icon_package_sample_rect(app->context(), "ssh");
            ASSERT_TRUE(sample) << name;
            EXPECT_GT(icon_render_ink(*image, *sample, colors.surface), 40) << name << ": the sample icons show";
            // Two frames were painted, yet the loaded state gives one notice, not two; the other
            // states have nothing applied and give none.
            EXPECT_EQ(notices.size(), std::string_view(shot.name) == "loaded" ? 1u : 0u) << name;
        }
    }
}

// Every icon at 24 points under each built-in package and a user package
// with pictures; the filled remaps and the bolder strokes leave more ink.
TEST(IconPackageRender, IconSheetUnderEachPackage) {
    testing::IconPackageFolder f;
    const auto user = icon_render_user_package(f);
    ASSERT_TRUE(user);
    constexpr int per_row = 20;
    constexpr float cell = 34;
    // The square of icon i, centred in its 34-point cell with 5 points on each side. For i = 23
    // the column is 3 and the row 1, so it starts at x = 12 + 102 + 5 = 119 and y = 12 + 34 + 5 =
    // 51.
    const auto square = [&](int i) {
        return Rect::from_min_size({12 + cell * static_cast<float>(i % per_row) + 5,
                                    12 + cell * static_cast<float>(i / per_row) + 5},
                                   {24, 24});
    };
    // The added row holds the remainder of the division: 41 icons need 3 rows. An exact multiple
    // such as 40 also gets 3, the last one empty.
    const Vec2 size{24 + cell * per_row, 24 + cell * (icon_count / per_row + 1)};
    for (const bool dark : {false, true}) {
        const Palette palette = dark ? builtin_dark_palette() : builtin_light_palette();
        // Kept per theme, since ink counts are compared only between sheets painted on the same
        // background.
        std::map<std::string, ui_toolkit::Image> sheets;
        for (const std::string id : {"lucide", "lucide-bold", "kestrune-solid", "user"}) {
            auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
            set_active_icon_package(app->context(),
                                    id == "user" ? user
                                                 : std::make_shared<const IconPackage>(builtin_icon_package(id).value()));
            auto w = app->open_window(
                {.title = id, .size = size, .clear_color = palette.bg_surface}, [&](ui_toolkit::Ui& ui) {
                    auto painter = ui.painter();
                    painter.rect(ui.screen_rect(), 0, palette.bg_surface);
                    // An icon's number is also its place on the sheet, and the ink lookup below
                    // relies on this to find the icon again.
                    for (int i = 0; i < icon_count; ++i)
                        paint_icon(ui.ctx(), painter, square(i), static_cast<Icon>(i), palette.text);
                });
            app->step(true);
            auto image = app->screenshot(w, 1);
            ASSERT_TRUE(image) << id;
            if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                (void)ui_toolkit::save_png(*image, std::string(dir) + "/icon-sheet-" + id + (dark ? "-dark" : "-light") +
                                                       ".png");
            sheets[id] = std::move(*image);
        }
        // sheets[id] would add an empty image for an unknown name, so only the four ids painted
        // above may be asked for.
        const auto ink = [&](const std::string& id, Icon icon) {
            return icon_render_ink(sheets[id], square(static_cast<int>(icon)), palette.bg_surface);
        };
        // Integer arithmetic, multiplied before it is divided: 101 inked pixels give 303 / 2 =
        // 151, so the filled folder needs at least 152.
        EXPECT_GT(ink("kestrune-solid", Icon::Folder), ink("lucide", Icon::Folder) * 3 / 2) << "filled";
        // Exact equality is fair here: the same glyph is painted in the same place and colour, so
        // any difference would mean the package changed an icon it doesn't remap.
        EXPECT_EQ(ink("kestrune-solid", Icon::Search), ink("lucide", Icon::Search)) << "not remapped";
        EXPECT_GT(ink("lucide-bold", Icon::Search), ink("lucide", Icon::Search)) << "bolder";
        EXPECT_NE(ink("user", Icon::Folder), ink("lucide", Icon::Folder)) << "the picture";
        // At least 289 of the 576 pixels must stand out, which a picture painted at the wrong size
        // or place would miss.
        EXPECT_GT(ink("user", Icon::Search), 24 * 24 / 2) << "the square picture fills its square";
        EXPECT_NE(ink("user", Icon::File), ink("lucide", Icon::File)) << "remapped to the filled file";
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
