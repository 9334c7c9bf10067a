// The library toolbar painted for real (headless); with UI_TOOLKIT_SCREENSHOTS
// set the image is saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/library/library_toolbar.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::account {
namespace {

TEST(LibraryToolbarRender, SearchGlyphFieldAndButtons) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    const LibraryToolbarTexts texts{"테마 검색", "새로 고침", "마켓플레이스", "내 라이브러리"};
    std::string search;
    const auto w = app.open_window({.title = "library", .size = {420, 120}}, [&](ui_toolkit::Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        const LibraryView view{texts, search, ui_toolkit::Id::from("library-search"), false, false, theme, ""};
        library_toolbar(ui, view);
        library_list(ui, view, [](ui_toolkit::Ui&) {});
    });
    app.step(true);
    app.step(true);
    const auto shot = app.presented(w);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/library_toolbar.png");
    // The search glyph at the field's left and the two button glyphs differ
    // from the plain field and window fill around them.
    auto marked = [&](int x0, int x1) {
        int n = 0;
        for (int y = 8; y < 26; ++y)
            for (int x = x0; x < x1; ++x)
                n += shot->pixel(x, y) != shot->pixel(x0, 2);
        return n;
    };
    EXPECT_GT(marked(4, 30), 0);
    EXPECT_GT(marked(344, 378), 0);
    EXPECT_GT(marked(386, 420), 0);
}

}  // namespace
}  // namespace kestrune_ui_kit::account
