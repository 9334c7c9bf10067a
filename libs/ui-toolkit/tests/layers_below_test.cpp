// The pixels kept under a cover (a dialog's scrim over a page): the window
// shows what painting the whole frame shows, whatever changes under the
// cover, over it, or of the window's size, zoom and style.
#include <gtest/gtest.h>

#include <QWindow>
#include <functional>
#include <string>

#include "covered_page.hpp"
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

// Once the window's new drawing has reached it, it shows what painting its
// whole frame shows.
void expect_shown_as_painted_whole(Application& app, WindowHandle w, const char* what) {
    testing::step_until_shown(app, w);
    const auto shown = app.presented(w);
    const auto whole = app.screenshot(w, 1);
    ASSERT_TRUE(shown && whole) << what;
    EXPECT_EQ(pixels_apart(*shown, *whole), 0) << what;
}

TEST(UiToolkitLayersBelow, TheWindowUnderAndAfterACoverShowsWhatAWholePaintShows) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    testing::CoveredPage page;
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
        expect_shown_as_painted_whole(*app, w, step.what);
    }
}

// A layer that fills the whole window opaquely (a full-window scene) over
// the covered page and its dialog: the layers under it are not painted, and
// the window still shows what painting the whole frame shows, as it moves,
// as the page under it changes, and once it has gone.
TEST(UiToolkitLayersBelow, LayersUnderAnOpaqueFullWindowLayerAreLeftUnpainted) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    testing::CoveredPage page;
    page.covered = true;
    bool scene = true;
    float dot_x = 20;
    const WindowHandle w = app->open_window({.title = "opaque", .size = {300, 200}}, [&](Ui& ui) {
        page.draw(ui);
        if (!scene) return;
        const Rect screen = ui.screen_rect();
        ui.area({.id = Id::from("scene"),
                 .order = Order::Tooltip,
                 .fixed_pos = screen.min,
                 .size = screen.size(),
                 .constrain = false},
                [&](Ui& a) {
                    Painter p = a.painter();
                    p.rect(screen, 0, Color::rgb(4, 8, 4));
                    p.rect(Rect::from_min_size({dot_x, 80}, {24, 24}), 0, Color::rgb(90, 255, 140));
                });
    });
    app->step(true);
    struct SceneStep {
        const char* what;
        std::function<void()> change;
        std::size_t covered;  // the layers left out: the page's and the scrim's
    };
    const SceneStep steps[] = {
        {"the scene shows", [] {}, 2},
        {"it moves", [&] { dot_x += 90; }, 2},
        {"the page under it changes", [&] { page.changing_card = Color::rgb(250, 220, 120); }, 2},
        {"the scene goes", [&] { scene = false; }, 0},
    };
    for (const SceneStep& step : steps) {
        step.change();
        expect_shown_as_painted_whole(*app, w, step.what);
        EXPECT_EQ(app->paint_stats(w).covered_layers, step.covered) << step.what;
    }
}

}  // namespace
}  // namespace ui_toolkit
