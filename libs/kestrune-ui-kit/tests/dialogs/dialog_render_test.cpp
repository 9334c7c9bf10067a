// A movable, resizable dialog over its scrim painted for real (headless),
// light and dark at 1x and 2x; with UI_TOOLKIT_SCREENSHOTS set the images
// are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Image;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Does nothing when the variable is unset. The result of the save is dropped, so a folder that
// can't be written to does not fail the test.
void save_dialog_shot(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

// The page behind: a title, a line of text and a button, so the scrim's
// dimming shows over something.
void dialog_render_page(Ui& ui, const WidgetTheme& theme) {
    // The fill comes first, as later shapes paint over earlier ones. Away from the title and the
    // button the page is plain `theme.inset`, which the last colour checks of the test rely on.
    ui_toolkit::Painter p = ui.painter();
    p.rect(ui.screen_rect(), 0, theme.inset);
    ui_toolkit::TextFormat f = theme.font(20);
    f.color = theme.text;
    p.text({24, 20}, ui.layout(ui_toolkit::TextJob::simple("호스트", f)));
    ui.child({{24, 64}, {400, 200}}, ui.make_id("page"),
             [&](Ui& page) { button(page, theme, ButtonKind::Primary, {}, "새 호스트", true, 34); });
}

TEST(DialogRender, MovableResizableDialogOverTheScrim) {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            // A new application for each theme and scale, so neither the zoom nor anything kept in
            // the context's memory carries over from one pass to the next.
            auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
            double now = 0;
            // The clock reads `now` by reference. Time moves when the test adds 1/60 of a second
            // before a step, not with the speed of the machine.
            app->context().set_clock([&] { return now; });
            app->context().set_zoom(scale);
            const WidgetTheme theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
            const dialog::DialogOptions o{.id = ui_toolkit::Id::from("new-host-modal"),
                                          .head = {.title = "새 호스트", .subtitle = "SSH", .close_label = "닫기"},
                                          .buttons = {{.label = "저장", .role = dialog::ButtonRole::Submit},
                                                      {.label = "취소", .kind = ButtonKind::Secondary}},
                                          .grip_label = "크기 조절",
                                          .size_mode = dialog::SizeMode::UserSized,
                                          .width = 420,
                                          .height = 320,
                                          .min_width = 320,
                                          .min_height = 240,
                                          .style = dialog::DialogStyle{}};
            std::string host = "db-01.example.net";
            std::string user;
            // Kept outside the window callback, which runs on each step, so that the test can read
            // the last frame's response afterwards.
            dialog::DialogResponse shown;
            auto w = app->open_window({.title = "Vorlinth", .size = {720, 480}}, [&](Ui& ui) {
                dialog_render_page(ui, theme);
                shown = dialog::open(ui, o, theme, [&](Ui& body) {
                    field::label(body, theme, "주소");
                    field::text_edit(body, {.text = host, .id = body.make_id("host")}, theme);
                    body.add_space(10);
                    field::label(body, theme, "사용자");
                    field::text_edit(body, {.text = user, .id = body.make_id("user"), .hint = "root"}, theme);
                });
            });
            // These frames must run before the pointer moves, because `shown.window_rect` is empty
            // until the dialog has been shown once.
            for (int i = 0; i < 4; ++i) {
                now += 1.0 / 60;
                app->step(true);
            }
            // Hover the grip, so it shows in the accent colour.
            app->input(w)->push(ui_toolkit::PointerMoved{shown.window_rect.max - Vec2{8, 8}});
            // With the window's corner at (570, 400) the pointer is at (562, 392), inside the
            // 14-point corner zone. The frames after the push let the move take effect before the
            // screenshot.
            for (int i = 0; i < 2; ++i) {
                now += 1.0 / 60;
                app->step(true);
            }
            auto shot = app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            const std::string name = std::string("dialog-") + (dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            save_dialog_shot(*shot, name);
            // Places are given in points and the image is in pixels, so each sample is multiplied
            // by the zoom: point (160, 390) is pixel (320, 780) at 2x.
            const int k = static_cast<int>(scale);
            ASSERT_EQ(shot->width, 720 * k);
            // The 420 x 320 window is centred in 720 x 480: (720 - 420) / 2 = 150 and (480 - 320)
            // / 2 = 80. The rect stays in points, so it is the same at both scales.
            EXPECT_EQ(shown.window_rect, (Rect{{150, 80}, {570, 400}})) << name;
            // Inside the window, under the body: the surface colour; far
            // outside it: the page dimmed by the scrim (never the page's own
            // colour).
            const Color surface = shot->pixel(160 * k, 390 * k);
            EXPECT_EQ(surface, (Color{theme.surface.r, theme.surface.g, theme.surface.b, 255})) << name;
            // Point (690, 460) is right of the dialog's 570 and below its 400, and outside the
            // page's button region, so there is just the page fill under the scrim.
            const Color dimmed = shot->pixel(690 * k, 460 * k);
            EXPECT_NE(dimmed, (Color{theme.inset.r, theme.inset.g, theme.inset.b, 255})) << name;
            // The sum of the channels is compared, not each channel, so the check holds for the
            // dark palette too, where a single channel may have little room to fall.
            EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, theme.inset.r + theme.inset.g + theme.inset.b) << name;
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
