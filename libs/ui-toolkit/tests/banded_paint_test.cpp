// A large part of a window painted in bands of rows side by side leaves the
// bytes one painter over the whole image leaves: every kind of shape across
// the bands' edges, at 1x and 2x; and a window whose dialog's scrim keeps
// the pixels under it shows, at every device pixel ratio, in bands or not,
// what one painter painting each frame whole shows.
#include <gtest/gtest.h>

#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "covered_page.hpp"
#include "gallery_scene.hpp"
#include "headless_app.hpp"
#include "image_difference.hpp"
#include "qt/painting_threads.hpp"
#include "test_support/rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"

namespace ui_toolkit {
namespace banded_paint_test {

using testing::image_difference;
using testing::make_app;

// The window painted at `scale` in at most `bands` bands; with more than
// one, where the machine has threads to paint on, it must have been banded
// (else the comparison shows nothing).
Image shot(Application& app, WindowHandle w, float scale, int bands) {
    app.set_paint_bands(bands);
    const auto banded = app.paint_stats(w).banded_parts;
    auto img = app.screenshot(w, scale);
    EXPECT_TRUE(img) << (img ? "" : img.error().message());
    if (bands > 1 && qt::painting_threads() > 1) {
        EXPECT_GT(app.paint_stats(w).banded_parts, banded);
    }
    if (bands == 1) {
        EXPECT_EQ(app.paint_stats(w).banded_parts, banded);
    }
    app.set_paint_bands(8);
    return img ? *img : Image{};
}

// Shapes the gallery does not draw large, each crossing many rows: a
// diagonal stroke, a ring, a filled polygon, a gradient and a flat mesh, a
// blurred shadow, hairlines, translucent fills over each other, a grid of
// small cells on whole pixels (copied from one painted cell, over the held
// ground), and labels enough for the part to be painted in bands.
void crossing_shapes(Ui& ui, Painter& p, Vec2 size) {
    p.mesh({{{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}},
            {Color::rgb(20, 40, 200), Color::rgb(20, 40, 200), Color::rgb(250, 250, 240), Color::rgb(250, 250, 240)},
            {},
            {0, 1, 2, 0, 2, 3}});
    p.shadow(Rect::from_min_size({40, 30}, {300, 400}), 14, 24, Color{0, 0, 0, 90});
    p.rect(Rect::from_min_size({40, 30}, {300, 400}), 14, Color{250, 250, 250, 230}, {1.5f, Color::rgb(90, 90, 90)});
    p.circle({520, 260}, 180, Color{200, 60, 40, 140}, {3, Color::rgb(30, 30, 30)});
    p.line({10, 10}, {size.x - 10, size.y - 10}, {2.5f, Color::rgb(10, 120, 40)});
    p.line({size.x - 10, 10}, {10, size.y - 10}, {1, Color{0, 0, 0, 200}});
    p.path({{700, 40}, {900, 120}, {860, 500}, {690, 420}}, true, Color{40, 90, 220, 160}, {2, Color::rgb(0, 0, 0)});
    p.mesh({{{950, 50}, {1150, 80}, {1000, 600}, {1180, 560}},
            {Color::rgb(240, 200, 0), Color::rgb(240, 200, 0), Color::rgb(240, 200, 0), Color::rgb(0, 160, 160)},
            {},
            {0, 1, 2, 1, 3, 2}});
    for (int i = 0; i < 40; ++i) {
        const float y = 20.0f + 17.3f * static_cast<float>(i);
        p.rect(Rect::from_min_size({360, y}, {300, 9.5f}), 4, Color{static_cast<std::uint8_t>(6 * i), 80, 160, 120});
    }
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 40; ++col)
            p.rect(Rect::from_min_size(
                       {12.0f + 15.0f * static_cast<float>(col), 40.0f + 15.0f * static_cast<float>(row)}, {14, 14}),
                   1.0f + static_cast<float>((row + col) % 2),
                   (row + col) % 3 ? Color{67, 190, 197, 217} : Color{140, 61, 100, 140});
    for (int i = 0; i < 48; ++i) {
        const auto label = ui.ctx().text().layout(
            TextJob::simple("label " + std::to_string(i), {.family = proportional_family,
                                                           .size = 11.5f + static_cast<float>(i % 5),
                                                           .color = Color::rgb(20, 20, 20)}));
        p.text({700.0f + 3.3f * static_cast<float>(i % 7), 8.0f + 14.1f * static_cast<float>(i)}, label);
    }
}

TEST(UiToolkitBandedPaint, EveryShapeAcrossTheBandsLeavesTheBytesOfOnePainter) {
    struct Case {
        const char* what;
        Vec2 size;
        std::function<void(Ui&)> draw;
    };
    gallery::GalleryScene scene{{.list_rows = 10000, .grid_cols = 120, .grid_rows = 40, .grid_rows_changed = 0}};
    const Case cases[] = {
        {"the gallery", {1220, 780}, [&](Ui& ui) { scene.update(ui); }},
        {"shapes across many rows",
         {1220, 700},
         [](Ui& ui) {
             Painter p = ui.painter();
             crossing_shapes(ui, p, ui.screen_rect().size());
         }},
        {"shapes under a clip off the pixel grid",
         {1220, 700},
         [](Ui& ui) {
             Painter p = ui.painter();
             // Its bottom at half a pixel at 2x: a band that cuts the
             // clip's top must round that edge as the whole paint does.
             p.set_clip({{13.3f, 7.6f}, {1100.5f, 293.25f}});
             crossing_shapes(ui, p, ui.screen_rect().size());
         }},
    };
    for (const Case& c : cases) {
        auto app = make_app();
        ASSERT_TRUE(app);
        const WindowHandle w = app->open_window({.title = "bands", .size = c.size}, c.draw);
        app->step(true);
        for (float scale : {1.0f, 2.0f}) {
            const Image one = shot(*app, w, scale, 1);
            const Image banded = shot(*app, w, scale, 8);
            EXPECT_EQ(image_difference(banded, one), "") << c.what << " at " << scale << "x";
        }
    }
}

// The window's device pixel ratio is the application's (QT_SCALE_FACTOR,
// read once per process): each ratio runs the test again in a child
// process of its own.
constexpr const char* kRatioVariable = "UI_TOOLKIT_BANDED_RATIO";

void run_at_every_ratio() {
    for (const char* ratio : {"1", "1.25", "1.5", "2", "3"}) {
        test_support::ProcessOptions options;
        options.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_SCALE_FACTOR", ratio}, {kRatioVariable, ratio}};
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options, std::chrono::minutes(4))))
            << "at " << ratio << "x";
    }
}

TEST(UiToolkitBandedPaint, TheWindowUnderACoverShowsAWholePaintAtEveryRatio) {
    const char* ratio_text = std::getenv(kRatioVariable);
    if (!ratio_text) return run_at_every_ratio();
    const double ratio = std::strtod(ratio_text, nullptr);
    auto app = make_app();
    ASSERT_TRUE(app);
    // Enough cards (a text each) for the page to be painted in bands.
    testing::CoveredPage page{.layout = {.cards = 36,
                                         .columns = 6,
                                         .step = {200, 110},
                                         .card = {180, 95},
                                         .text_size = 14,
                                         .changing = 13,
                                         .box = Rect::from_min_size({0, 120}, {420, 380}),
                                         .box_text_size = 16},
                              .box_x = 300};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the page", [] {}},
        {"the cover comes", [&] { page.covered = true; }},
        {"the box over it moves far", [&] { page.box_x -= 260; }},
        {"a card under it changes", [&] { page.changing_card = Color::rgb(250, 220, 120); }},
        {"the cover goes", [&] { page.covered = false; }},
        {"the cover comes again", [&] { page.covered = true; }},
        {"and goes with nothing changed under it", [&] { page.covered = false; }},
    };
    // The same frames painted in bands and then by one painter, each run in
    // a window of its own: each step's window against the frame painted
    // whole by one painter at the window's ratio, and the two runs against
    // each other.
    const testing::CoveredPage first = page;
    std::vector<Image> shown_by[2];
    for (const int bands : {8, 1}) {
        page = first;
        app->set_paint_bands(bands);
        const WindowHandle w =
            app->open_window({.title = "cover", .size = {1220, 700}}, [&](Ui& ui) { page.draw(ui); });
        ASSERT_EQ(static_cast<QWindow*>(app->native_window(w))->devicePixelRatio(), ratio);
        for (const Step& s : steps) {
            s.change();
            testing::step_until_shown(*app, w);
            const auto shown = app->presented(w);
            ASSERT_TRUE(shown) << s.what;
            shown_by[bands == 1].push_back(*shown);
            app->set_paint_bands(1);
            const auto whole = app->screenshot(w, static_cast<float>(ratio));
            app->set_paint_bands(bands);
            ASSERT_TRUE(whole) << s.what;
            EXPECT_EQ(image_difference(*shown, *whole), "")
                << s.what << " with " << bands << " bands at " << ratio << "x";
        }
        // Whole-number ratios only: at a fractional one a band's rows of
        // points would not end on whole device rows.
        const auto banded = app->paint_stats(w).banded_parts;
        if (bands == 1) {
            EXPECT_EQ(banded, 0U) << ratio << "x";
        } else if (ratio == std::round(ratio) && qt::painting_threads() > 1) {
            EXPECT_GT(banded, 0U) << ratio << "x";
        }
        app->close_window(w);
    }
    app->set_paint_bands(8);
    for (std::size_t i = 0; i < shown_by[0].size() && i < shown_by[1].size(); ++i)
        EXPECT_EQ(image_difference(shown_by[0][i], shown_by[1][i]), "") << steps[i].what << " at " << ratio << "x";
}

}  // namespace banded_paint_test
}  // namespace ui_toolkit
