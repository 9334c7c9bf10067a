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
        testing::step_until_shown(*app, w);
        const auto shown = app->presented(w);
        const auto whole = app->screenshot(w, 1);
        ASSERT_TRUE(shown && whole) << step.what;
        EXPECT_EQ(pixels_apart(*shown, *whole), 0) << step.what;
    }
}

}  // namespace
}  // namespace ui_toolkit
