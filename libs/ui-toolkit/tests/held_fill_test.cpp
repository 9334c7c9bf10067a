// A large opaque fill (a scene's ground or backdrop gradient) is held back
// and its rows written only as what paints over them needs them: copies
// write the rows under them as they blend, anything else gets the rows it
// may reach first. Whatever comes after the fill must land over the same
// bytes as over a fill written at once. A callback shape right after the
// fill makes the painter write it whole there, which is the reference.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless_app.hpp"
#include "image_difference.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace held_fill_test {

const Vec2 kWindow{720, 400};

// A gradient over the window, large enough at 1x and 2x to be the
// toolkit's own fill.
void gradient(Painter& p) {
    p.mesh({{{0, 0}, {kWindow.x, 0}, kWindow, {0, kWindow.y}},
            {Color::rgb(10, 20, 80), Color::rgb(10, 20, 80), Color::rgb(90, 30, 10), Color::rgb(90, 30, 10)},
            {},
            {0, 1, 2, 0, 2, 3}});
}

// What a scene paints over its ground: text, a grid of translucent cells
// (enough at 2x to be shared among threads), a cell too large to be copied,
// glyphs, a cell with an outline, a disc, a faint band; then a second fill
// (large at 2x), cells and strokes over it, and rows nothing paints over.
void scene(Ui& ui, Painter& p, const std::function<void(Painter&)>& after_fill) {
    gradient(p);
    after_fill(p);
    const auto caption = ui.ctx().text().layout(
        TextJob::simple("Held fill", {.family = proportional_family, .size = 18, .color = Color::rgb(250, 250, 250)}));
    p.text({300, 6}, caption);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 40; ++x)
            p.rect({{12.0F + 15.0F * static_cast<float>(x), 40.0F + 15.0F * static_cast<float>(y)},
                    {26.0F + 15.0F * static_cast<float>(x), 54.0F + 15.0F * static_cast<float>(y)}},
                   1, (x + y) % 3 ? Color{67, 190, 197, 217} : Color{140, 61, 100, 140});
    p.rect({{500, 180}, {570, 196}}, 4, Color{90, 0, 90, 200});
    std::vector<std::shared_ptr<const Galley>> set{ui.ctx().text().layout(
        TextJob::simple("W", {.family = monospace_family, .size = 15, .color = Color::rgb(255, 255, 255)}))};
    std::vector<GlyphsShape::Placed> glyphs;
    for (int i = 0; i < 30; ++i)
        glyphs.push_back({{620.0F + 9.0F * static_cast<float>(i % 6), 100.0F + 16.0F * static_cast<float>(i / 6)},
                          0,
                          Color{60, 230, 120, static_cast<std::uint8_t>(255 - 6 * i)}});
    p.glyphs(std::move(set), std::move(glyphs));
    p.rect({{640, 60}, {670, 90}}, 3, Color{0, 90, 0, 160}, {3, Color::rgb(255, 255, 0), StrokeKind::Outside});
    p.circle({680, 170}, 28, Color{200, 200, 0, 180});
    p.rect({{0, 200}, {kWindow.x, 215}}, 0, Color{0, 40, 0, 40});
    p.rect({{0, 230}, {kWindow.x, kWindow.y}}, 0, Color::rgb(5, 5, 5));
    for (int x = 0; x < 30; ++x)
        p.rect({{20.0F + 20.0F * static_cast<float>(x), 345}, {36.0F + 20.0F * static_cast<float>(x), 358}}, 2,
               Color{200, 100, 50, 230});
    p.path({{20, 300}, {300, 330}, {700, 290}}, false, {}, {1.5F, Color{255, 255, 255, 200}});
    p.path({{30, 340}, {690, 320}}, false, {}, {9, Color{0, 255, 255, 120}});
}

Image shot(float scale, const std::function<void(Painter&)>& after_fill) {
    auto app = testing::make_app();
    EXPECT_TRUE(app);
    WindowHandle w = app->open_window({.title = "held fill", .size = kWindow}, [&](Ui& ui) {
        Painter p = ui.painter();
        scene(ui, p, after_fill);
    });
    app->step(true);
    auto img = app->screenshot(w, scale);
    EXPECT_TRUE(img);
    return img ? *img : Image{};
}

TEST(UiToolkitHeldFill, WhatPaintsOverALargeFillLandsAsOverAFillWrittenAtOnce) {
    const auto nothing = std::make_shared<const PaintCallback>([](const PaintCallbackInfo&) {});
    for (const float scale : {1.0F, 2.0F}) {
        SCOPED_TRACE(scale);
        const Image held = shot(scale, [](Painter&) {});
        const Image written = shot(scale, [&](Painter& p) { p.callback({{0, 0}, kWindow}, nothing); });
        EXPECT_EQ(testing::image_difference(held, written), "");
        // The case paints what it means to over the gradient: the caption's
        // row and a cell differ from the ground beside them.
        const auto at = [&](float x, float y) {
            return held.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        EXPECT_NE(at(20, 47), at(26.5F, 47)) << "a cell";
        EXPECT_NE(at(680, 170), at(680, 110)) << "the disc";
    }
}

}  // namespace held_fill_test
}  // namespace ui_toolkit
