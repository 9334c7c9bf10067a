// The splash and a borderless window painted for real (headless) at 1x and
// 2x; with UI_TOOLKIT_SCREENSHOTS set the images are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/startup/splash.hpp"
#include "kestrune_ui_kit/widgets/choice_switch.hpp"
#include "kestrune_ui_kit/widgets/states.hpp"
#include "kestrune_ui_kit/windows/window_frame.hpp"
#include "splash_logo.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Image;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// A failed write is ignored, so it loses the image but fails no test.
void save(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

struct App {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    double now = 0;
    App() {
        // The context takes its time from `now`, so an animation's state depends on the test and
        // not on the machine's speed. The lambda holds `this`: an App must stay where it was
        // built.
        app->context().set_clock([this] { return now; });
    }
    // Frames 1/60 s apart until the clock reads `t`.
    void run_until(ui_toolkit::WindowHandle w, double t) {
        while (now < t) {
            // The clock moves before the step, so the last frame sees a time at or just past `t`,
            // by less than one frame.
            now += 1.0 / 60;
            app->step(true);
        }
        ASSERT_TRUE(app->is_open(w));
    }
};

// Pixels of a colour within a rectangle of the image.
int count(const Image& img, Rect r, Color c) {
    // The match is exact, so blended edge pixels don't count. Bounds are cut to whole pixels, and
    // the max row and column are left out.
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

TEST(WindowServicesRender, SplashAtOneAndTwoTimes) {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            App a;
            const auto light_png = testing::make_logo_png(*a.app, false);
            const auto dark_png = testing::make_logo_png(*a.app, true);
            ASSERT_FALSE(light_png.empty());
            // Zoom stands in for the display scale: sizes stay in points, and the 560 x 340 window
            // comes out 1120 x 680 pixels at 2.
            a.app->context().set_zoom(scale);
            SplashState s = splash::create(a.app->context(), "v0.3.15", light_png, dark_png);
            s.theme_mode = dark ? SplashThemeMode::Dark : SplashThemeMode::Light;
            splash::set_status(s, "설정을 불러오는 중…");
            auto w = a.app->open_window({.title = "Vorlinth", .size = {560, 340}, .frameless = true},
                                        [&](Ui& ui) { splash::show(s, ui); });
            // The glow at its height and the sweep half-way across (the
            // splash's look follows the clock alone).
            a.app->step(true);
            // The first step ran at time 0. Jumping straight to 0.8 gives the second frame that
            // exact time, where run_until would add up sixtieths and could pass it.
            a.now = 0.8;
            a.app->step(true);
            auto shot = a.app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            const std::string name = std::string("splash-") + (dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            save(*shot, name);
            const SplashColors colors = splash_colors(dark);
            const int k = static_cast<int>(scale);
            ASSERT_EQ(shot->width, 560 * k);
            // The border is the outermost physical pixels... at 1 point wide.
            EXPECT_EQ(shot->pixel(100 * k, 0), colors.border) << name;
            EXPECT_EQ(shot->pixel(0, 170 * k), colors.border) << name;
            // The splash border grows with the zoom: at 2x it fills pixels 0 and 1, so row k is
            // the first of the background.
            EXPECT_EQ(shot->pixel(100 * k, k), colors.background) << name;
            // The logo's ink shows inside its rectangle (top 90.2, 300 x 70.6).
            const Rect logo{{130.0f * scale, 91.0f * scale}, {430.0f * scale, 160.0f * scale}};
            // Some background must show around the ink, and about a tenth or more must be
            // something else: the area is 300 x 69 = 20700 pixels at 1x, so fewer than about 18630
            // may be background.
            EXPECT_GT(count(*shot, logo, colors.background), 0) << name;
            EXPECT_LT(count(*shot, logo, colors.background), static_cast<int>(logo.width() * logo.height() * 0.9f))
                << name;
            // The track under it, and the moving bar on it.
            const int track_y = static_cast<int>((90.2f + 70.59f + 63.5f) * scale);
            int bar = 0, track = 0;
            // Reads one pixel row, y = 224 at 1x and 448 at 2x, across the 200 points centred in
            // the window. The limits below grow with k because the row has k times the pixels.
            for (int x = 180 * k; x < 380 * k; ++x) {
                bar += shot->pixel(x, track_y) == colors.bar;
                track += shot->pixel(x, track_y) == colors.track;
            }
            EXPECT_GT(bar, 20 * k) << name;
            EXPECT_GT(track, 40 * k) << name;
        }
    }
}

// Paints the surface first so that the rest lies on it. The body starts at (20, 52), and the bar
// positions tested below are counted from there, so moving it means changing them too.
void window_scene(Ui& ui, const WidgetTheme& theme, Color border) {
    ui_toolkit::Painter p = ui.painter();
    const Rect screen = ui.screen_rect();
    p.rect(screen, 0, theme.surface);
    ui_toolkit::TextFormat title = theme.font(14);
    title.color = theme.text;
    title.weight = ui_toolkit::FontWeight::Bold;
    p.text({20, 16}, ui.layout(ui_toolkit::TextJob::simple("파일 전송", title)));
    ui.child({{20, 52}, {screen.max.x - 20, screen.max.y - 20}}, ui.make_id("body"), [&](Ui& body) {
        states::progress_bar(body, theme, 0.62f, 300, "report-2024.pdf 올리는 중 · 62%");
        body.add_space(8);
        states::progress_bar(body, theme, std::nullopt, 300, "대기 중");
        body.add_space(8);
        const Rect row = body.allocate({300, 24});
        ui_toolkit::Painter sp = body.painter();
        // Four switches 50 points apart, at 0, 1, 1 and 0.5 with differing flags. The test reads
        // none of their pixels; they show in the saved image.
        choice::paint_switch(sp, Rect::from_min_size(row.min, {34, 20}), theme, 0, false, true);
        choice::paint_switch(sp, Rect::from_min_size(row.min + Vec2{50, 0}, {34, 20}), theme, 1, false, true);
        choice::paint_switch(sp, Rect::from_min_size(row.min + Vec2{100, 0}, {34, 20}), theme, 1, false, false);
        choice::paint_switch(sp, Rect::from_min_size(row.min + Vec2{150, 0}, {34, 20}), theme, 0.5f, true, true);
    });
    loading_indicator({ui_toolkit::Id::from("feed"), "목록을 불러오는 중"}, ui,
                      {{screen.max.x - 200, 52}, {screen.max.x - 20, 120}}, theme);
    if (auto cmd = window_frame(ui, border, 0)) ui.send(*cmd);
}

TEST(WindowServicesRender, BorderlessWindowAtOneAndTwoTimes) {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            App a;
            a.app->context().set_zoom(scale);
            const Palette palette = dark ? builtin_dark_palette() : builtin_light_palette();
            const WidgetTheme theme = widget_theme(palette);
            const Color border = palette.role(7);
            // The scene holds theme and border by reference and runs again as the window is
            // stepped, so both must outlive the last step.
            auto w = a.app->open_window({.title = "borderless", .size = {480, 260}, .frameless = true},
                                        [&](Ui& ui) { window_scene(ui, theme, border); });
            a.run_until(w, 0.5);
            auto shot = a.app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            const std::string name =
                std::string("borderless-") + (dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            save(*shot, name);
            const int k = static_cast<int>(scale);
            // One physical pixel of border on every side, the surface inside it.
            for (auto [x, y] : {std::pair{240 * k, 0}, {240 * k, 260 * k - 1}, {0, 200 * k}, {480 * k - 1, 200 * k}})
                EXPECT_EQ(shot->pixel(x, y), border) << name << " at " << x << "," << y;
            // Unlike the splash, this border stays one pixel wide at 2x, so pixel 1 is already
            // surface at both scales.
            EXPECT_EQ(shot->pixel(240 * k, 1), theme.surface) << name;
            EXPECT_EQ(shot->pixel(1, 200 * k), theme.surface) << name;
            // The determinate bar's fill reaches 62 % of its 300 points.
            const int bar_y = (52 + 10) * k;
            // 0.62 x 300 = 186 points from x = 20 puts the end of the fill at 206: 200 lies in it
            // and 212 beyond it.
            EXPECT_EQ(shot->pixel((20 + 180) * k, bar_y), theme.accent) << name;
            EXPECT_NE(shot->pixel((20 + 192) * k, bar_y), theme.accent) << name;
            // The loading indicator showed after its wait.
            const auto* out = a.app->last_output(w);
            // The label is sought among the accessibility nodes, where the text can be compared as
            // a string.
            bool label = false;
            for (const auto& n : out->access)
                label |= n.label == "목록을 불러오는 중";
            EXPECT_TRUE(label) << name;
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
