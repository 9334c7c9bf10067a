// The installed fonts on the toolkit's real text engine: what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <mutex>

#include "font_test_support.hpp"
#include "test_support/gate.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_terminal_view {
namespace {

using namespace testing;
using ui_toolkit::Color;
using ui_toolkit::Image;
using ui_toolkit::TextFormat;
using ui_toolkit::TextJob;

const Color ink = Color::rgb(0, 0, 0);

void save(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
    }
}

// Pixels that differ between two equally tall bands of an image.
int differing(const Image& image, int top_a, int top_b, int height) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.pixel(x, top_a + y) != image.pixel(x, top_b + y);
    return count;
}

int ink_pixels(const Image& image, int top, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.pixel(x, y) != Color::rgb(255, 255, 255);
    return count;
}

struct Window {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    std::function<void(ui_toolkit::Ui&)> body = [](ui_toolkit::Ui&) {};
    ui_toolkit::WindowHandle handle =
        app->open_window({.title = "fonts", .size = {360, 180}}, [this](ui_toolkit::Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
            body(ui);
        });
    ui_toolkit::TextEngine& text() { return app->context().text(); }
    Image shot() {
        app->step(true);
        auto image = app->screenshot(handle, 1);
        EXPECT_TRUE(image);
        return image ? *image : Image{};
    }
};

// The ink of a band of an image, cut to its bounding box: glyphs compared
// wherever their line put their baseline.
Image ink_of(const Image& image, int top, int height) {
    int x0 = image.width, y0 = top + height, x1 = -1, y1 = -1;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y) == Color::rgb(255, 255, 255)) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    Image cut{.width = std::max(x1 - x0 + 1, 0), .height = std::max(y1 - y0 + 1, 0)};
    for (int y = y0; y <= y1; ++y) {
        const auto* row = &image.rgba[(static_cast<std::size_t>(y) * image.width + x0) * 4];
        cut.rgba.insert(cut.rgba.end(), row, row + cut.width * 4);
    }
    return cut;
}

bool same_pixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

// Han characters the regions write differently: an interface in Chinese
// or Japanese draws them with the collection's face of its language, any
// other with the Korean face, as the system's face of that region does.
// (The references are families of one face each: Qt 6.4 reuses the fallback
// fonts of one family for every family with the same first font.)
TEST(UiFontsRender, HanCharactersTakeTheFormsOfTheInterfacesLanguage) {
    const struct {
        CjkVariant variant;
        const char* face;
    } rows[] = {
        {CjkVariant::SimplifiedChinese, "Noto Sans CJK SC"},
        {CjkVariant::TraditionalChinese, "Noto Sans CJK TC"},
        {CjkVariant::Japanese, "Noto Sans CJK JP"},
        {CjkVariant::None, "Noto Sans CJK KR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.face);
        Window w;
        const UiFontResult result = install_ui_fonts(w.text(), row.variant);
        ASSERT_FALSE(result.korean_missing);
        const auto line = [&](const char* family) {
            return w.text().layout(TextJob::simple("直骨公", TextFormat{.family = family, .size = 40, .color = ink}));
        };
        const auto shown = line(ui_toolkit::proportional_family), region = line(row.face);
        const auto other = line(row.variant == CjkVariant::None ? "Noto Sans CJK SC" : "Noto Sans CJK KR");
        w.body = [&](ui_toolkit::Ui& ui) {
            ui.painter().text({0, 0}, shown);
            ui.painter().text({0, 60}, region);
            ui.painter().text({0, 120}, other);
        };
        const Image image = w.shot();
        save(image, std::string("ui-fonts-") + row.face);
        const Image drawn = ink_of(image, 0, 60);
        EXPECT_GT(drawn.width, 60);
        EXPECT_TRUE(same_pixels(drawn, ink_of(image, 60, 60)));
        EXPECT_FALSE(same_pixels(drawn, ink_of(image, 120, 60)));
    }
}

// The chosen terminal font draws the terminal's grid from the first frame
// after the scan; before that the built-in font does. The scan ends only once
// the first frame is drawn, however fast it would be.
TEST(TerminalFontsRender, TheGridDrawsWithTheChosenFontOnceTheScanIsDone) {
    Window w;
    test_support::Gate first_frame_drawn;
    first_frame_drawn.hold();
    TerminalFonts fonts({.load_system_fonts =
                             [&] {
                                 first_frame_drawn.pass();
                                 return load_system_font_set();
                             },
                         .warn = [](std::string_view) {}});
    std::promise<void> scanned;
    std::once_flag once;
    ThreadPerTask tasks("vorlinth-fonts");
    // Let go before the scan's thread is waited for, whatever fails first.
    const struct Release {
        test_support::Gate& gate;
        ~Release() { gate.release(); }
    } release{first_frame_drawn};
    w.app->context().repaint().set_waker([&] { std::call_once(once, [&] { scanned.set_value(); }); });

    ui_toolkit::GridRowJob row{.font = {.family = ui_toolkit::monospace_family, .size = 16}};
    for (char c : std::string("Illegal1 = O0;"))
        row.cells.push_back({std::string(1, c), 1, {.color = ink}});
    ui_toolkit::GridRowJob reference = row;
    reference.font.family = "DejaVu Sans Mono";
    bool first = true;
    w.body = [&](ui_toolkit::Ui& ui) {
        fonts.apply_pending_terminal_font(ui, tasks);
        if (std::exchange(first, false)) fonts.install_terminal_font(ui, "dejavu sans mono");
        ui.painter().text({4, 4}, ui.layout_grid_row(row));
        ui.painter().text({4, 64}, ui.layout_grid_row(reference));
    };
    const Image before = w.shot();
    EXPECT_EQ(fonts.terminal_font_display_name(), "내장 고정폭");
    first_frame_drawn.release();
    ASSERT_EQ(scanned.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Image after = w.shot();
    save(before, "terminal-font-before");
    save(after, "terminal-font-after");
    EXPECT_EQ(fonts.terminal_font_display_name(), "DejaVu Sans Mono");
    EXPECT_GT(ink_pixels(after, 0, 60), 300);
    EXPECT_GT(differing(before, 0, 60, 60), 100) << "JetBrains Mono before, DejaVu Sans Mono after";
    EXPECT_EQ(differing(after, 0, 60, 60), 0);
}

}  // namespace
}  // namespace vorlinth_terminal_view
