// The pixels kept under a cover (a dialog's scrim over a page): the window
// shows what painting the whole frame shows, whatever changes under the
// cover, over it, or of the window's size, zoom and style.
#include <gtest/gtest.h>

#include <QWindow>
#include <functional>
#include <string>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"

namespace ui_toolkit {
namespace {

// Pixels that differ between two images (all of them when the sizes differ).
long pixels_apart(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<long>(a.rgba.size() / 4);
    long n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// A page of cards with a text each, and over it, while `covered`, a scrim
// with a dialog box on it.
struct CoveredPage {
    bool covered = false;
    bool dark = false;
    Color changing_card = Color::rgb(255, 255, 255);
    float box_x = 60;

    void draw(Ui& ui) {
        Style s;
        s.visuals = dark ? Visuals::dark() : Visuals::light();
        set_style(ui.ctx(), s);
        const Rect screen = ui.screen_rect();
        Painter p = ui.painter();
        p.rect(screen, 0, s.visuals.window_fill);
        for (int i = 0; i < 6; ++i) {
            const Rect card = Rect::from_min_size({10 + 95.0f * static_cast<float>(i % 3), 12 + 70.0f * static_cast<float>(i / 3)},
                                                  {85, 60});
            p.shadow(card.translate({0, 2}), 8, 10, Color{0, 0, 0, 50});
            p.rect(card, 8, i == 4 ? changing_card : s.visuals.panel_fill, {1, s.visuals.window_stroke.color});
            p.text(card.min + Vec2{8, 8}, ui.layout(TextJob::simple("host-" + std::to_string(i), {.size = 13})));
        }
        if (!covered) return;
        ui.area({.id = Id::from("scrim"), .order = Order::Foreground, .fixed_pos = screen.min, .size = screen.size(),
                 .modal = true, .constrain = false},
                [&](Ui& a) {
                    Painter cp = a.painter();
                    cp.rect(screen, 0, Color{0, 0, 0, 110});
                    const Rect box = Rect::from_min_size({box_x, 40}, {150, 90});
                    cp.rect(box, 10, s.visuals.panel_fill, {1, s.visuals.window_stroke.color});
                    cp.text(box.min + Vec2{12, 12}, a.layout(TextJob::simple("Edit host", {.size = 14})));
                });
    }
};

TEST(UiToolkitLayersBelow, TheWindowUnderAndAfterACoverShowsWhatAWholePaintShows) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    CoveredPage page;
    const WindowHandle w = app->open_window({.title = "cover", .size = {300, 200}}, [&](Ui& ui) { page.draw(ui); });
    auto* window = static_cast<QWindow*>(app->native_window(w));
    app->step(true);
    struct CoverStep {
        const char* what;
        std::function<void()> change;
    };
    const CoverStep steps[] = {
        {"the cover comes", [&] { page.covered = true; }},
        {"only the dialog over it moves", [&] { page.box_x += 37; }},
        {"a card under it changes", [&] { page.changing_card = Color::rgb(250, 220, 120); }},
        {"the style changes under it", [&] { page.dark = true; }},
        {"the window is resized under it", [&] { window->resize(340, 230); }},
        {"the zoom changes under it", [&] { app->context().set_zoom(1.5f); }},
        {"the dialog moves at the new zoom", [&] { page.box_x -= 20; }},
        {"the cover goes as the card under it changes",
         [&] {
             page.covered = false;
             page.changing_card = Color::rgb(120, 200, 250);
         }},
        {"the cover comes again", [&] { page.covered = true; }},
        {"and goes with nothing changed under it", [&] { page.covered = false; }},
        {"the zoom goes back with no cover", [&] { app->context().set_zoom(1); }},
    };
    for (const CoverStep& step : steps) {
        step.change();
        // Until a frame draws what the one before drew: the new drawing has
        // reached the window.
        for (int f = 0; f < 10; ++f) {
            const auto presents = app->paint_stats(w).presents;
            app->step(true);
            if (app->paint_stats(w).presents > presents && app->paint_stats(w).painted_pixels == 0) break;
        }
        const auto shown = app->presented(w);
        const auto whole = app->screenshot(w, 1);
        ASSERT_TRUE(shown && whole) << step.what;
        EXPECT_EQ(pixels_apart(*shown, *whole), 0) << step.what;
    }
}

}  // namespace
}  // namespace ui_toolkit
