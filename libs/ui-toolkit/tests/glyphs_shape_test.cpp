// Texts placed many times over as one glyphs shape (a rain of characters)
// are painted from glyph images made once; they must look as the same
// texts painted as text shapes one by one, in their order, clip and colour.
// An image blended over the ground rounds a glyph's smoothed edge other
// than the platform's text drawing does (by up to about 40 levels here, as
// a terminal's sprites do); a glyph a pixel off, in a stale colour or out
// of order differs by far more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace glyphs_shape_test {

const Color ground = Color::rgb(12, 30, 18);
constexpr int kEdgeRounding = 64;

struct Placement {
    Vec2 pos;
    std::uint32_t index;
    Color color;
};

// A window that draws the placements either as one glyphs shape or as a
// text shape each (the same texts, laid out in each placement's colour).
struct Rain {
    std::unique_ptr<Application> app = testing::make_app();
    std::vector<std::string> chars{"W", "g", "@", "\uFF71", "7", "Q"};
    std::vector<Placement> placed;
    bool as_glyphs = true;
    Rect clip = Rect::everything();
    float opacity = 1;
    WindowHandle window = app->open_window({.title = "glyphs", .size = {320, 200}}, [this](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, ground);
        p.set_clip(p.clip().intersect(clip));
        p.set_opacity(opacity);
        const auto laid_out = [&](std::size_t i, Color color) {
            return ui.ctx().text().layout(
                TextJob::simple(chars[i], {.family = monospace_family, .size = 15, .color = color}));
        };
        if (as_glyphs) {
            std::vector<std::shared_ptr<const Galley>> set;
            for (std::size_t i = 0; i < chars.size(); ++i)
                set.push_back(laid_out(i, Color::rgb(255, 255, 255)));
            std::vector<GlyphsShape::Placed> glyphs;
            for (const Placement& g : placed)
                glyphs.push_back({g.pos, g.index, g.color});
            p.glyphs(std::move(set), std::move(glyphs));
            return;
        }
        for (const Placement& g : placed)
            if (g.index < chars.size()) p.text(g.pos, laid_out(g.index, g.color));
    });

    Image shot(float scale) {
        app->step(true);
        auto image = app->screenshot(window, scale);
        EXPECT_TRUE(image);
        return image ? *image : Image{};
    }
};

struct Difference {
    int pixels = 0;   // pixels not the same
    int largest = 0;  // the largest difference of a channel
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            const int most =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            d.pixels += most > 0;
            d.largest = std::max(d.largest, most);
        }
    return d;
}

int inked(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += img.pixel(x, y) != ground;
    return n;
}

// The texts painted as text shapes, then as one glyphs shape, at a scale.
Difference glyphs_against_texts(Rain& rain, float scale) {
    rain.as_glyphs = false;
    const Image texts = rain.shot(scale);
    rain.as_glyphs = true;
    const Image glyphs = rain.shot(scale);
    EXPECT_GT(inked(texts), 40) << "the case paints something";
    return compare(texts, glyphs);
}

// A column of a rain: the characters in turn down from `top`, fading.
std::vector<Placement> column(float x, float top, int rows, std::uint32_t first, Color color) {
    std::vector<Placement> out;
    for (int i = 0; i < rows; ++i)
        out.push_back({{x, top + 18.0F * static_cast<float>(i)},
                       (first + static_cast<std::uint32_t>(i)) % 6,
                       color.faded(1.0F - 0.08F * static_cast<float>(i))});
    return out;
}

TEST(UiToolkitGlyphsShape, PlacedTextsLookAsTheTextsPaintedOneByOne) {
    struct Case {
        const char* what;
        std::vector<Placement> placed;
        Rect clip = Rect::everything();
        float opacity = 1;
    };
    std::vector<Placement> two_columns = column(20.3F, 7.6F, 9, 0, Color::rgb(60, 230, 120));
    const std::vector<Placement> second = column(41.7F, -5.2F, 11, 3, Color::rgb(200, 255, 210));
    two_columns.insert(two_columns.end(), second.begin(), second.end());
    // Overlapping glyphs: the later one lies over the earlier one.
    const std::vector<Placement> overlapping{{{100, 40}, 0, Color::rgb(255, 40, 40)},
                                             {{103.5F, 42.25F}, 2, Color{0, 0, 120, 120}},
                                             {{106, 44}, 1, Color::rgb(40, 255, 40)}};
    const std::vector<Placement> past_the_set{{{30, 30}, 6, Color::rgb(255, 255, 255)},
                                              {{60, 30}, 1, Color::rgb(255, 255, 255)}};
    const Case cases[] = {
        {"two fading columns", two_columns},
        {"overlapping, in their order", overlapping},
        {"clipped through a column", two_columns, Rect{{0, 30}, {47, 100}}},
        {"the painter faded", two_columns, Rect::everything(), 0.4F},
        {"an index past the set draws nothing", past_the_set},
    };
    Rain rain;
    for (const Case& c : cases) {
        rain.placed = c.placed;
        rain.clip = c.clip;
        rain.opacity = c.opacity;
        for (float scale : {1.0F, 2.0F, 1.5F}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale));
            const Difference d = glyphs_against_texts(rain, scale);
            EXPECT_LE(d.largest, kEdgeRounding) << d.pixels << " pixels differ";
        }
    }
}

TEST(UiToolkitGlyphsShape, ANewColourOrScaleIsPaintedInItsOwnGlyphs) {
    // Glyph images are kept per colour and scale: the same glyphs in another
    // colour, then at another scale, must not come from those made before.
    Rain rain;
    rain.placed = column(20, 10, 8, 0, Color::rgb(60, 230, 120));
    (void)rain.shot(2);
    for (const Color color : {Color::rgb(250, 90, 30), Color::rgb(60, 230, 120)}) {
        rain.placed = column(20, 10, 8, 0, color);
        for (float scale : {2.0F, 1.0F, 3.0F}) {
            SCOPED_TRACE(std::to_string(scale));
            EXPECT_LE(glyphs_against_texts(rain, scale).largest, kEdgeRounding);
        }
    }
}

TEST(UiToolkitGlyphsShape, MoreNewGlyphsThanAFrameMakesStillPaintThemAll) {
    // The first frame of a rain asks for more glyph images than a frame
    // makes: the rest are drawn as text that frame, in their order, and
    // from images in the frames after.
    Rain rain;
    for (int i = 0; i < 1600; ++i) {
        const auto shade = static_cast<std::uint8_t>(40 + i % 200);
        rain.placed.push_back({{static_cast<float>(5 + (i * 7) % 300), static_cast<float>(5 + (i / 43) * 5)},
                               static_cast<std::uint32_t>(i % 6),
                               Color::rgb(shade, static_cast<std::uint8_t>(255 - shade), 90)});
    }
    rain.as_glyphs = false;
    const Image texts = rain.shot(2);
    rain.as_glyphs = true;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_LE(compare(texts, rain.shot(2)).largest, kEdgeRounding);
    }
}

}  // namespace glyphs_shape_test
}  // namespace ui_toolkit
