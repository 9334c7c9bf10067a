// The painter's primitives on pixels, in the light and the dark style at 1x
// and 2x; with UI_TOOLKIT_SCREENSHOTS set the images are saved there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "fake_text.hpp"
#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"

namespace ui_toolkit {
namespace {

const Color accent = Color::rgb(40, 100, 220);
const Color stroke_ink = Color::rgb(200, 30, 30);

// Where each primitive is drawn, in points.
const Rect snapped_fill{{10.3f, 10.3f}, {60.6f, 40.6f}};
const Rect stroked{{70, 10}, {120, 40}};
const float hairline_y = 55;
const Rect gradient{{130, 10}, {230, 40}};
const Rect card{{260, 14}, {350, 64}};
const Rect textured{{370, 10}, {410, 50}};
const Vec2 label_at{10, 70};
const Rect scrolled{{10, 100}, {200, 180}};

float luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

struct Scene {
    bool dark = false;
    TextureId texture{};

    void draw(Ui& ui) {
        Style s;
        s.visuals = dark ? Visuals::dark() : Visuals::light();
        set_style(ui.ctx(), s);
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, s.visuals.window_fill);
        p.rect(snapped_fill, 0, accent);
        p.rect(stroked, 0, Color::transparent(), {1, stroke_ink, StrokeKind::Inside});
        p.line({10, hairline_y}, {120, hairline_y}, {1, stroke_ink});
        p.mesh({{gradient.min, {gradient.max.x, gradient.min.y}, gradient.max, {gradient.min.x, gradient.max.y}},
                {Color::rgb(255, 0, 0), Color::rgb(0, 0, 255), Color::rgb(0, 0, 255), Color::rgb(255, 0, 0)},
                {},
                {0, 1, 2, 0, 2, 3}});
        p.mesh({{{240, 40}, {250, 10}, {258, 40}},
                {Color::rgb(255, 0, 0), Color::rgb(0, 255, 0), Color::rgb(0, 0, 255)},
                {},
                {0, 1, 2}});
        // A card in an area as big as the card: its shadow falls outside.
        ui.area({.id = Id::from("card"), .fixed_pos = card.min, .size = card.size()}, [&](Ui& a) {
            Painter cp = a.painter();
            cp.shadow(card.translate({0, 4}), 8, 14, Color{0, 0, 0, static_cast<std::uint8_t>(dark ? 160 : 70)});
            cp.rect(card, 8, s.visuals.panel_fill, {1, s.visuals.window_stroke.color});
        });
        if (texture.value) p.image(textured, texture);
        ui.painter().text(label_at, ui.layout(TextJob::simple("Palette 제목", {.size = 14})));
        ui.scroll_area(Id::from("scrolled"), scrolled, {scrolled.width(), 600}, 16, [&](Ui& in) {
            for (int i = 0; i < 30; ++i) {
                const Rect row = in.allocate({scrolled.width(), 20});
                if (i % 2) in.painter().rect(row, 0, s.visuals.faint_bg);
            }
        });
    }
};

// The colours of a row of pixels across a point rectangle's middle.
Color at(const Image& img, Vec2 p, float scale) {
    return img.pixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
}

TEST(UiToolkitPainter, PrimitivesInBothStylesAtOneAndTwoTimes) {
    auto created = testing::make_app();
    ASSERT_TRUE(created);
    Application& app = *created;
    Scene scene;
    scene.texture = app.context().load_texture({2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}});
    WindowHandle w = app.open_window({.title = "primitives", .size = {420, 190}}, [&](Ui& ui) { scene.draw(ui); });
    for (bool dark : {false, true}) {
        scene.dark = dark;
        app.step(true);
        app.step(true);
        const Color bg = (dark ? Visuals::dark() : Visuals::light()).window_fill;
        for (float scale : {1.0f, 2.0f}) {
            const std::string name = std::string(dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            auto shot = app.screenshot(w, scale);
            ASSERT_TRUE(shot);
            const Image& img = *shot;
            if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                (void)save_png(img, std::string(dir) + "/primitives-" + name + ".png");
            const int s = static_cast<int>(scale);

            // Edges on whole pixels: the fill covers pixels fully or not at all.
            const int left = static_cast<int>(std::round(snapped_fill.min.x * scale));
            EXPECT_EQ(img.pixel(left, 20 * s), accent) << name;
            EXPECT_EQ(img.pixel(left - 1, 20 * s), bg) << name;
            // A 1-point inside stroke: whole pixels of its colour, none half.
            EXPECT_EQ(img.pixel(70 * s, 25 * s), stroke_ink) << name;
            EXPECT_EQ(img.pixel(70 * s, 10 * s), stroke_ink) << name << ": a whole corner";
            EXPECT_EQ(img.pixel(120 * s - 1, 40 * s - 1), stroke_ink) << name << ": a whole corner";
            EXPECT_EQ(img.pixel(70 * s + s, 25 * s), bg) << name;
            EXPECT_EQ(img.pixel(70 * s - 1, 25 * s), bg) << name;
            // A 1-point line: one physical pixel row at 1x, two at 2x.
            for (int dy = -2; dy < 3; ++dy) {
                const int y = static_cast<int>(hairline_y * scale) + dy;
                const bool on = scale == 1 ? dy == 0 : (dy == -1 || dy == 0);
                EXPECT_EQ(img.pixel(60 * s, y), on ? stroke_ink : bg) << name << " row " << dy;
            }
            // The gradient runs from red to blue across the quad, with no
            // seam on the diagonal where its two triangles meet.
            const Color l = at(img, {gradient.min.x + 2, gradient.center().y}, scale);
            const Color m = at(img, gradient.center(), scale);
            const Color r = at(img, {gradient.max.x - 2, gradient.center().y}, scale);
            EXPECT_GT(l.r, 230) << name;
            EXPECT_GT(r.b, 230) << name;
            EXPECT_NEAR(m.r, 128, 8) << name;
            EXPECT_NEAR(m.b, 128, 8) << name;
            EXPECT_NEAR(m.r + m.b, 255, 4) << name;
            // The shadow shows below the card, outside the card's area, and
            // fades out.
            const float below = card.max.y + 3, further = card.max.y + 9;
            const float near_l = luminance(at(img, {card.center().x, below}, scale));
            const float far_l = luminance(at(img, {card.center().x, further}, scale));
            const float bg_l = luminance(bg);
            EXPECT_LT(near_l, bg_l - 4) << name;
            EXPECT_LT(near_l, far_l) << name;
            EXPECT_LE(far_l, bg_l) << name;
            // The texture's four texels.
            EXPECT_EQ(at(img, textured.min + Vec2{5, 5}, scale), Color::rgb(255, 0, 0)) << name;
            EXPECT_EQ(at(img, textured.max - Vec2{5, 5}, scale), Color::rgb(255, 255, 0)) << name;
            // Text without a colour of its own takes the style's: it stands
            // out from the background either way.
            float extreme = 0;
            for (int y = static_cast<int>(label_at.y * scale); y < static_cast<int>((label_at.y + 16) * scale); ++y)
                for (int x = static_cast<int>(label_at.x * scale); x < static_cast<int>((label_at.x + 80) * scale); ++x)
                    extreme = std::max(extreme, std::abs(luminance(img.pixel(x, y)) - bg_l));
            EXPECT_GT(extreme, 60) << name;
            // The scroll bar's thumb at the top of the area's right edge.
            const Color thumb = at(img, {scrolled.max.x - 5, scrolled.min.y + 8}, scale);
            EXPECT_GT(std::abs(luminance(thumb) - bg_l), 20) << name;
        }
    }
    // An updated texture repaints where it is drawn; a freed one is gone.
    ASSERT_TRUE(app.context().update_texture(scene.texture, {1, 1, {0, 0, 0, 255}}));
    app.step(true);
    EXPECT_EQ(at(*app.presented(w), textured.center(), 1), Color::rgb(0, 0, 0));
    EXPECT_LT(app.paint_stats(w).painted_pixels, 420u * 190u / 4);
    app.context().free_texture(scene.texture);
    EXPECT_FALSE(app.context().update_texture(scene.texture, {1, 1, {0, 0, 0, 255}}));
    app.step(true);
    EXPECT_EQ(at(*app.presented(w), textured.center(), 1), Visuals::dark().window_fill);
}

TEST(UiToolkitPainter, OpenPathsEndWhereTheirPointsEnd) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    const Color bg = Color::rgb(255, 255, 255);
    WindowHandle w = app->open_window({.title = "caps", .size = {60, 60}}, [&](Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, bg);
        ui.painter().line({10, 10}, {30, 30}, {8, ink});
    });
    app->step(true);
    auto img = app->screenshot(w, 1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(20, 20), ink);
    // A square cap would reach 4 points past the end along the line.
    EXPECT_EQ(img->pixel(32, 32), bg);
    EXPECT_EQ(img->pixel(7, 7), bg);
}

TEST(UiToolkitPainter, ScrollBarDragsAndPagesTheContent) {
    testing::Harness h;
    const Id id = Id::from("list");
    const Rect view{{0, 0}, {200, 100}};
    auto show = [&](Ui& ui) { ui.scroll_area(id, view, {200, 400}, 20, [](Ui&) {}); };
    auto offset = [&] { return h.window.interaction.scroll.at(id).y; };
    h.frame(show);
    // The thumb is a quarter of the track (96 points): drag it 10 points down.
    const float track = 96, thumb = track * 100 / 400;
    const Vec2 on_thumb{195, 2 + thumb / 2};
    h.move(on_thumb);
    h.frame(show);
    h.press(on_thumb);
    h.frame(show);
    h.move(on_thumb + Vec2{0, 10});
    h.frame(show);
    h.release(on_thumb + Vec2{0, 10});
    h.frame(show);
    EXPECT_NEAR(offset(), 10 * 300 / (track - thumb), 0.5f);
    // A click on the track below the thumb pages down by the view's height.
    const float before = offset();
    h.click({195, 90});
    h.frame(show);
    EXPECT_NEAR(offset(), before + 100, 0.5f);
    // Content that fits shows no bar: nothing takes presses at the edge.
    Response r;
    h.frame([&](Ui& ui) {
        ui.scroll_area(Id::from("short"), view, {200, 80}, 20, [&](Ui& in) {
            r = in.interact({{0, 0}, {200, 80}}, Id::from("row"), Sense::clickable());
        });
    });
    h.click({195, 40});
    h.frame([&](Ui& ui) {
        ui.scroll_area(Id::from("short"), view, {200, 80}, 20, [&](Ui& in) {
            r = in.interact({{0, 0}, {200, 80}}, Id::from("row"), Sense::clickable());
        });
    });
    EXPECT_TRUE(r.clicked);
}

TEST(UiToolkitPainter, AreaWithoutSizeFitsItsContentAfterAnUnpaintedFirstFrame) {
    testing::Harness h;
    const Id menu = Id::from("menu");
    Rect rect;
    std::size_t shapes = 0;
    auto show = [&](Ui& ui) {
        rect = ui.area({.id = menu, .order = Order::Foreground, .fixed_pos = Vec2{50, 50}}, [&](Ui& a) {
            // Rows as wide as the area lets them, or their own width.
            for (float own : {60.0f, 100.0f, 80.0f}) {
                const Rect row = a.allocate({std::max(a.available().width(), own), 20});
                a.painter().rect(row, 0, Color::rgb(0, 0, 0));
            }
        });
    };
    auto count = [&](const FrameOutput& out) {
        shapes = 0;
        for (const auto& l : out.layers)
            if (l.layer.id == menu) shapes = l.shapes.size();
    };
    count(h.frame(show));
    EXPECT_EQ(shapes, 0u) << "measured, not painted";
    EXPECT_EQ(rect.width(), 100);
    count(h.frame(show));
    EXPECT_EQ(shapes, 3u);
    EXPECT_EQ(rect.width(), 100) << "as wide as its widest row, not the window";
}

}  // namespace
}  // namespace ui_toolkit
