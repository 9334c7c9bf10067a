// The kit's small settings widgets painted for real (headless); with
// UI_TOOLKIT_SCREENSHOTS set the image is saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/account_views/kit_texts.hpp"
#include "kestrune_ui_kit/library/library_items.hpp"
#include "kestrune_ui_kit/settings/settings_send_lists.hpp"
#include "kestrune_ui_kit/settings/small_widgets.hpp"
#include "kestrune_ui_kit/settings/text_box.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "settings_colors_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

// Draws the widgets one under another in a single Ui. The caller owns open and grid, so these
// states last from one frame to the next.
void extras_gallery(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, bool& open, bool& grid) {
    settings::send_lists(ui, colors,
                         {"보내는 것", {"오류 종류와 발생 위치", "프로그램 버전과 운영 체제", "스택 추적"}},
                         {"보내지 않는 것", {"호스트 주소, 사용자 이름, 비밀번호와 키"}});
    disclosure_row_standard(ui, colors, "more", "자세히 보기", open);
    progress_bar(ui, colors, 0.4F);
    bullet_line(ui, colors, colors.success, std::string(settings_text("ko").installed), 200);
    // The sample JSON has braces and a comma inside a string value as well as real nesting, so the
    // preview meets both uses of the same signs.
    text_box::preview(ui, colors, "preview", R"({"kind":"crash","frames":[1,2],"note":"{,}"})", 60, 120);
    const library::LibraryTexts texts{"가져오기", "적용", "격자", "목록"};
    library::view_toggles(ui, colors, texts, grid, 3, 7);
    const std::vector<std::string> ids{"a", "b", "c", "d", "e"};
    library::items(ui, colors, texts, true, ids, [&](ui_toolkit::Ui& item, std::size_t i, bool) {
        ui_toolkit::TextFormat font;
        font.color = colors.text;
        // The text is laid out first because its size decides how much room to allocate; only then
        // is there a position to paint it at.
        auto galley = item.layout(ui_toolkit::TextJob::simple("테마 " + std::to_string(i + 1), font));
        const auto rect = item.allocate(galley->size);
        item.painter().text(rect.min, galley);
    });
}

TEST(KitExtrasRender, GalleryHasNoMissingGlyphs) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto colors = testing::settings_colors_from(widget_theme(builtin_light_palette()));
    bool open = true, grid = true;
    auto w = app->open_window({.title = "extras", .size = {720, 760}}, [&](ui_toolkit::Ui& ui) {
        // The style goes in before anything is drawn, and the surface is painted first so that the
        // widgets lie on top of it.
        apply_theme_style(ui, false);
        ui.painter().rect(ui.screen_rect(), 0, colors.surface);
        // Insets the gallery by 16 points at the sides and 8 above and below, leaving 688 by 744
        // of the 720 by 760 window.
        ui.child({{16, 8}, {704, 752}}, ui.make_id("gallery"),
                 [&](ui_toolkit::Ui& g) { extras_gallery(g, colors, open, grid); });
    });
    app->step(true);
    app->step(true);
    // The output is dereferenced in the loop below, so the test must stop here if there is none.
    ASSERT_TRUE(app->last_output(w));
    // One missing glyph in any text shape of any layer is enough to set this, and later shapes
    // cannot clear it.
    bool missing = false;
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                missing |= text->galley->has_missing_glyphs();
    EXPECT_FALSE(missing);
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    // getenv gives null when the variable is unset, and then nothing is written. The result of
    // saving is dropped, so a failed save does not fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/kit-extras.png");
}

}  // namespace
}  // namespace kestrune_ui_kit
