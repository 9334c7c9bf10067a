// A soft group paints its shapes straight where the device has less than
// twice the density it asks for, and at 2x paints them at half the density
// and doubles the picture: that must be the 1x picture scaled up between
// pixel centres, not shifted, not blended with what lies outside the group,
// and the shapes after the group clipped as before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/soft_group.hpp"

namespace ui_toolkit {
namespace soft_group_test {

constexpr Vec2 kWindow{160, 100};
// The group's rectangle and clip, on whole points.
const Rect kGroup{{20, 10}, {140, 90}};

// Hard edges, thin and wide strokes, small and large discs, a gradient and
// text: a picture a shift of half a pixel or a wrong weight changes.
void picture(Ui& ui, Painter& p) {
    p.mesh({{kGroup.min, {kGroup.max.x, kGroup.min.y}, kGroup.max, {kGroup.min.x, kGroup.max.y}},
            {Color::rgb(20, 40, 200), Color::rgb(230, 90, 10), Color::rgb(30, 220, 60), Color::rgb(250, 250, 240)},
            {},
            {0, 1, 2, 0, 2, 3}});
    p.rect({{31, 17}, {77, 41}}, 0, Color::rgb(12, 34, 56));
    p.rect({{90.5f, 20.25f}, {128, 37}}, 4, Color{120, 20, 60, 160});
    p.circle({60, 64}, 17.3f, Color::rgb(255, 255, 255), {2.5f, Color::rgb(0, 0, 0)});
    p.circle({112, 70}, 3.2f, Color{0, 90, 0, 200});
    p.path({{24, 88}, {70, 47}, {101, 83}, {137, 44}}, false, {}, {1.0f, Color::rgb(250, 0, 0)});
    p.path({{26, 30}, {130, 86}}, false, {}, {6.0f, Color{0, 0, 120, 180}});
    p.text({96, 52}, ui.ctx().text().layout(TextJob::simple("Soft 42", {.size = 11, .color = Color::rgb(0, 0, 0)})));
}

// The window: a ground of its own outside the group, the picture inside it
// (in a soft group or straight), then a rectangle after it that must keep
// the window's clip.
Image shot(float scale, bool soft) {
    auto app = testing::make_app();
    EXPECT_TRUE(app);
    if (!app) return {};
    WindowHandle w = app->open_window({.title = "soft", .size = kWindow}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect({{0, 0}, kWindow}, 0, Color::rgb(255, 0, 255));
        Painter clipped = p;
        clipped.set_clip(kGroup);
        if (soft) {
            paint_soft_group(clipped, kGroup, 1, [&](Painter& inner) { picture(ui, inner); });
        } else {
            picture(ui, clipped);
        }
        p.rect({{0, 92}, {kWindow.x, 100}}, 0, Color::rgb(0, 200, 200));
    });
    app->step(true);
    auto img = app->screenshot(w, scale);
    EXPECT_TRUE(img);
    return img ? *img : Image{};
}

const std::uint8_t* pixel(const Image& img, int x, int y) {
    return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

TEST(UiToolkitSoftGroup, BelowTwiceItsDensityTheGroupIsItsShapesPaintedStraight) {
    for (const float scale : {1.0f, 1.5f}) {
        const Image soft = shot(scale, true), straight = shot(scale, false);
        ASSERT_EQ(soft.width, straight.width) << scale;
        EXPECT_TRUE(soft.rgba == straight.rgba) << "scale " << scale;
    }
}

// At 2x each pixel inside the group is its four nearest pixels of the 1x
// picture by distance (9, 3, 3, 1 sixteenths), those beyond the group's
// whole pixels not taken; outside the group the 2x picture is untouched.
TEST(UiToolkitSoftGroup, AtTwiceItsDensityTheGroupIsTheOnePicturePaintedAtHalfAndScaledUp) {
    const Image one = shot(1, false), soft = shot(2, true), straight = shot(2, false);
    ASSERT_EQ(soft.width, 2 * one.width);
    ASSERT_EQ(soft.width, straight.width);
    // The group's whole 1x pixels: its clip's inside.
    const int gx0 = 20, gy0 = 10, gx1 = 140, gy1 = 90;
    const auto at1x = [&](int x, int y, int c) {
        return static_cast<int>(pixel(one, std::clamp(x, gx0, gx1 - 1), std::clamp(y, gy0, gy1 - 1))[c]);
    };
    int worst = 0, differing = 0, outside_differing = 0;
    for (int y = 0; y < soft.height; ++y) {
        for (int x = 0; x < soft.width; ++x) {
            const bool inside = x >= 2 * gx0 && x < 2 * gx1 && y >= 2 * gy0 && y < 2 * gy1;
            if (!inside) {
                outside_differing += !std::equal(pixel(soft, x, y), pixel(soft, x, y) + 4, pixel(straight, x, y));
                continue;
            }
            const int i = x >> 1, j = x & 1 ? i + 1 : i - 1;
            const int k = y >> 1, l = y & 1 ? k + 1 : k - 1;
            bool differs = false;
            for (int c = 0; c < 4; ++c) {
                const int want = (9 * at1x(i, k, c) + 3 * at1x(j, k, c) + 3 * at1x(i, l, c) + at1x(j, l, c) + 8) >> 4;
                const int d = std::abs(want - pixel(soft, x, y)[c]);
                worst = std::max(worst, d);
                differs |= d != 0;
            }
            differing += differs;
        }
    }
    // A sample on a shape's edge may land on its other side after the half
    // picture's shift by whole pixels (float rounding): a share of at most
    // one sample in a few pixels.
    EXPECT_LE(worst, 5);
    EXPECT_LE(differing, 2 * 120 * 2 * 80 / 200) << "of the group's pixels";
    EXPECT_EQ(outside_differing, 0);
}

}  // namespace soft_group_test
}  // namespace ui_toolkit
