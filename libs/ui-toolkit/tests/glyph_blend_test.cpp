// Glyph sprites blended straight into the window's image must give the very
// pixels QPainter::drawImage gives, inside the clip and nowhere else.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "qt/glyph_sprites.hpp"

namespace ui_toolkit::glyph_blend_test {

// Premultiplied pixels of every kind a glyph's edge has: clear, opaque and
// partly covered, from a fixed sequence.
QImage sprite_of(QSize size, std::uint32_t seed) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same pixels
            // on every platform.
            seed = seed * 1664525u + 1013904223u;
            // The top three bits give 0 to 7: one value in eight makes a clear pixel, one an
            // opaque one, and the other six take their alpha from a middle byte.
            const int kind = static_cast<int>(seed >> 29);
            const int a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<int>((seed >> 8) & 0xff);
            // The remainder by a + 1 keeps a channel within 0 to a, as premultiplied colour
            // requires: with an alpha of 100 no channel exceeds 100.
            auto part = [&](int shift) { return a == 0 ? 0 : static_cast<int>((seed >> shift) % (a + 1)); };
            image.setPixel(x, y, qRgba(part(1), part(4), part(13), a));
        }
    }
    return image;
}

QImage background_of(QImage::Format format, std::uint32_t seed) {
    QImage image(40, 30, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 22695477u + 1u;
            // RGB32 holds no alpha, so its pixels are made opaque and their channels may use the
            // full range.
            const int a = format == QImage::Format_RGB32 ? 255 : static_cast<int>(seed >> 24);
            auto part = [&](int shift) { return static_cast<int>((seed >> shift) % (a + 1)); };
            image.setPixel(x, y, qRgba(part(2), part(7), part(11), a));
        }
    }
    return image;
}

// Both at and clip are in the coordinates of the 40 by 30 image; at may be negative, which puts
// part of the sprite off the image.
struct Case {
    const char* what;
    QImage::Format format;
    QPoint at;
    QRect clip;
};

TEST(UiToolkitGlyphBlend, SameAsDrawImageInsideTheClip) {
    const QRect whole(0, 0, 40, 30);
    const Case cases[] = {
        {"premultiplied, unclipped", QImage::Format_ARGB32_Premultiplied, {5, 4}, whole},
        {"rgb, unclipped", QImage::Format_RGB32, {5, 4}, whole},
        {"clip through the sprite", QImage::Format_RGB32, {10, 8}, QRect(14, 0, 9, 13)},
        {"sprite over the top left edge", QImage::Format_ARGB32_Premultiplied, {-6, -3}, whole},
        {"sprite over the bottom right edge", QImage::Format_RGB32, {32, 22}, whole},
        {"clip over a corner of the sprite", QImage::Format_RGB32, {25, 15}, QRect(30, 20, 5, 5)},
    };
    // At 17 by 14, the sprite placed at (32, 22) would reach (49, 36), past the right and bottom
    // edges.
    const QImage sprite = sprite_of({17, 14}, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qt::can_blend_into(QImage(1, 1, c.format)));
        QImage expected = background_of(c.format, 3);
        {
            // The painter has a scope of its own so that it has finished with the image before the
            // pixels are read.
            QPainter p(&expected);
            p.setClipRect(c.clip);
            p.drawImage(c.at, sprite);
        }
        // The same seed gives the very ground that drawImage painted on.
        QImage blended = background_of(c.format, 3);
        qt::blend_sprite(blended, sprite, c.at, c.clip);
        int differing = 0;
        // The whole image is compared, so a pixel changed outside the clip counts as a difference
        // too.
        for (int y = 0; y < blended.height(); ++y)
            for (int x = 0; x < blended.width(); ++x)
                differing += blended.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // Without this, a case in which neither way painted anything would pass.
        EXPECT_NE(blended, background_of(c.format, 3)) << "the case paints something";
    }
}

// Having 32 bits is not enough: ARGB32 is refused as its colours are not premultiplied, and
// RGBA8888 as its channels lie in another order.
TEST(UiToolkitGlyphBlend, OnlyThirtyTwoBitFormatsAreBlendedInto) {
    EXPECT_FALSE(qt::can_blend_into(QImage(4, 4, QImage::Format_RGB16)));
    EXPECT_FALSE(qt::can_blend_into(QImage(4, 4, QImage::Format_ARGB32)));
    EXPECT_FALSE(qt::can_blend_into(QImage(4, 4, QImage::Format_RGBA8888_Premultiplied)));
}

}  // namespace ui_toolkit::glyph_blend_test
