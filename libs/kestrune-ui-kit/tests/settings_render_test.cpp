// The settings body with two synthetic pages, painted for real (headless) in
// Korean and in English; with UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/settings_body.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "kestrune_ui_kit/settings_item.hpp"
#include "kestrune_ui_kit/settings_sections.hpp"
#include "kestrune_ui_kit/theme_style.hpp"
#include "settings_colors_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// `rows` holds the first row's label, its description and the second row's label, in that order;
// the second row has no description.
struct RenderLanguage {
    const char* code;
    const char* pages[2];
    const char* rows[3];
    const char* done;
    const char* restore;
};

TEST(SettingsRender, TwoPagesInKoreanAndEnglish) {
    const RenderLanguage languages[] = {
        {"ko", {"터미널", "알림"}, {"커서 깜빡임", "터미널 커서를 깜빡이게 합니다.", "종 소리"}, "완료", "기본값 복원"},
        {"en",
         {"Terminal", "Notifications"},
         {"Cursor blink", "Makes the terminal cursor blink.", "Bell"},
         "Done",
         "Restore defaults"},
    };
    for (const auto& lang : languages) {
        // Each language gets an application of its own, so nothing laid out for Korean is still
        // there when English is painted.
        auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
        const WidgetTheme theme = widget_theme(builtin_light_palette());
        BodyState s;
        s.colors = testing::settings_colors_from(theme);
        s.window_id = ui_toolkit::Id::from("settings");
        s.pages = {{lang.pages[0], {}}, {lang.pages[1], {}}};
        s.order = {0, 1};
        s.badges = {{"2", 1, BadgeTone::Accent}};
        s.footer.done_label = lang.done;
        s.footer.restore_label = lang.restore;
        bool blink = true, bell = false;
        // The page index is ignored, so whichever page is open shows the same two rows. The
        // callback holds references to the state, the language and both switches, which must
        // therefore live for as long as step() runs.
        s.page_content = [&](ui_toolkit::Ui& ui, std::size_t) {
            section_title(ui, s.colors, settings_section_name(lang.code).appearance);
            row(ui, s.colors, lang.rows[0], lang.rows[1], blink);
            row(ui, s.colors, lang.rows[2], "", bell);
        };
        auto w = app->open_window({.title = "settings", .size = {760, 480}}, [&](ui_toolkit::Ui& ui) {
            apply_theme_style(ui, false);
            // In the window of 760 x 480 this leaves 11 points at the left, right and bottom, and
            // 5 at the top.
            ui.child({{11, 5}, {749, 469}}, ui.make_id("body"), [&](ui_toolkit::Ui& body) { nav_panel(s, body); });
        });
        // Sizes measured in the first frame settle in the second, so the output of the second is
        // the one to check.
        app->step(true);
        app->step(true);
        bool missing = false;
        ASSERT_TRUE(app->last_output(w));
        for (const auto& layer : app->last_output(w)->layers) {
            for (const auto& shape : layer.shapes) {
                if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape)) {
                    // Looks at each text in the window, so one label with a character that its
                    // fonts cannot show is enough to fail that language.
                    missing |= text->galley->has_missing_glyphs();
                }
            }
        }
        EXPECT_FALSE(missing) << lang.code;
        // Taken whether or not it will be saved, so an ordinary run covers the screenshot as well.
        auto shot = app->screenshot(w, 1);
        ASSERT_TRUE(shot);
        // Gives settings-ko.png and settings-en.png in that folder. The result of saving is
        // dropped on purpose: a picture that cannot be written does not fail the test.
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
            (void)ui_toolkit::save_png(*shot, std::string(dir) + "/settings-" + lang.code + ".png");
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
