// Small rounded rectangles and narrow bands on whole pixels are blended by
// the toolkit itself, not copied or filled by the platform painter; the
// bytes must be those the platform leaves, over a background that changes
// from pixel to pixel, at the window's edges and at a clip off the pixel
// grid.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "headless_app.hpp"
#include "qt/paint.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace copy_blend_test {

const Rect kClip{{13.3f, 7.6f}, {170.5f, 93.25f}};

// Opaque and different in every pixel: a blend that reused a neighbour's
// result where the background differs would show.
void backdrop(Painter& p, Vec2 size) {
    p.rect({{0, 0}, size}, 0, Color::rgb(255, 255, 255));
    p.mesh({{{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}},
            {Color::rgb(20, 40, 200), Color::rgb(230, 90, 10), Color::rgb(30, 220, 60), Color::rgb(250, 250, 240)},
            {},
            {0, 1, 2, 0, 2, 3}});
    // Bands of one colour along rows, where the reuse does apply.
    p.rect({{0, 40}, {size.x, 60}}, 0, Color::rgb(12, 34, 56));
}

Image shot(float scale, const std::function<void(Painter&)>& draw, Vec2 size = {180, 100}, Rect clip = kClip) {
    auto app = testing::make_app();
    EXPECT_TRUE(app);
    WindowHandle w = app->open_window({.title = "copies", .size = size}, [&](Ui& ui) {
        Painter p = ui.painter();
        backdrop(p, size);
        p.set_clip(clip);
        draw(p);
    });
    app->step(true);
    auto img = app->screenshot(w, scale);
    EXPECT_TRUE(img);
    return img ? *img : Image{};
}

QImage to_qimage(const Image& img) {
    return QImage(img.rgba.data(), img.width, img.height, img.width * 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Where the two pictures differ, as "x,y" of the first such pixel.
std::string first_difference(const Image& got, const QImage& want) {
    if (got.width != want.width() || got.height != want.height()) return "size";
    const QImage g = to_qimage(got);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.pixel(x, y) != want.pixel(x, y)) {
                char hex[64];
                std::snprintf(hex, sizeof hex, " %08x, want %08x", g.pixel(x, y), want.pixel(x, y));
                return std::to_string(x) + "," + std::to_string(y) + hex;
            }
    return {};
}

// The platform painter clipped as a layer's shapes are.
void clip_as_layer(QPainter& qp, float scale, Rect clip = kClip) {
    qp.setRenderHint(QPainter::Antialiasing);
    qp.scale(scale, scale);
    qp.setClipRect(QRectF(QPointF(clip.min.x, clip.min.y), QPointF(clip.max.x, clip.max.y)));
}

struct Cell {
    Rect rect;
    float radius;
    Color fill;
};

// The copies as the platform makes them: each cell painted into an image
// of its own pixels, at the one place the toolkit paints its cells, that
// image drawn, inside the clip.
QImage platform_copies(QImage want, float scale, const std::vector<Cell>& cells, Rect clip) {
    QPainter qp(&want);
    clip_as_layer(qp, scale, clip);
    qp.resetTransform();
    for (const Cell& c : cells) {
        const QRect area(static_cast<int>(c.rect.min.x * scale), static_cast<int>(c.rect.min.y * scale),
                         static_cast<int>(c.rect.width() * scale), static_cast<int>(c.rect.height() * scale));
        QImage copy(area.size(), QImage::Format_ARGB32_Premultiplied);
        copy.fill(Qt::transparent);
        {
            QPainter cp(&copy);
            cp.setRenderHint(QPainter::Antialiasing);
            cp.setPen(Qt::NoPen);
            cp.setBrush(qt::to_qcolor(c.fill));
            const qreal at = qt::kRoundedCellPlace;
            cp.setTransform(QTransform(scale, 0, 0, scale, -scale * at, -scale * at));
            cp.drawRoundedRect(QRectF(at, at, c.rect.width(), c.rect.height()), c.radius, c.radius);
        }
        qp.drawImage(area.topLeft(), copy);
    }
    return want;
}

TEST(UiToolkitCopyBlend, RoundedCellsLeaveThePlatformCopysBytes) {
    const std::vector<Color> fills{{67, 190, 197, 217}, {140, 61, 100, 140}, Color::rgb(250, 200, 0), {0, 0, 3, 4}};
    struct Grid {
        Vec2 size;
        float step;
        std::vector<float> scales;
        int kinds;  // of cell: more than the copies keep at once, or fewer
        float side, growth;
        Rect clip;
        const char* what;
    };
    // A few cells apart, painted one after the other; and a dense grid of
    // cells overlapping their neighbours, at 2x enough pixels to be shared
    // among threads, where a cell painted out of turn would show.
    for (const Grid& grid :
         {Grid{{180, 100}, 13, {1, 2}, 12, 5, 3, kClip, "apart"},
          Grid{{400, 300}, 12, {1, 2}, 4, 12, 5, {{13.3f, 7.6f}, {390.5f, 293.25f}}, "overlapping"}}) {
        std::vector<Cell> cells;
        int n = 0;
        // Sizes and radii the copies are made for, in every fill, across the
        // clip's edges, the flat band and the window's edges.
        for (float y = -4; y < grid.size.y; y += grid.step + 1)
            for (float x = -5; x < grid.size.x; x += grid.step, ++n) {
                const int kind = n % grid.kinds;
                const float side = grid.side + static_cast<float>(kind % 4) * grid.growth;
                cells.push_back({{{x, y}, {x + side, y + side - static_cast<float>(kind % 2)}},
                                 1.0f + static_cast<float>(kind % 3),
                                 fills[static_cast<std::size_t>(kind) % fills.size()]});
            }
        for (const float scale : grid.scales) {
            const Image got = shot(
                scale,
                [&](Painter& p) {
                    for (const Cell& c : cells)
                        p.rect(c.rect, c.radius, c.fill);
                },
                grid.size, grid.clip);
            const QImage want = platform_copies(to_qimage(shot(scale, [](Painter&) {}, grid.size, grid.clip)), scale,
                                                cells, grid.clip);
            EXPECT_EQ(first_difference(got, want), "") << grid.what << ", scale " << scale;
        }
    }
}

// A cell's outline and whatever is drawn next land over the cell, not under
// it, though the cells' copies wait to be blended together.
TEST(UiToolkitCopyBlend, WhatIsDrawnAfterACellLandsOverIt) {
    const Color ink = Color::rgb(200, 0, 0);
    const Image img = shot(2, [&](Painter& p) {
        p.rect({{20, 20}, {40, 40}}, 2, Color::rgb(0, 0, 255), {2, ink});
        p.rect({{60, 20}, {80, 40}}, 2, Color::rgb(0, 0, 255));
        p.line({58, 30}, {82, 30}, {2, ink});
        p.rect({{100, 20}, {120, 40}}, 2, Color::rgb(0, 0, 255));
        p.path({{95, 25}, {125, 35}}, false, {}, {4, ink});
    });
    EXPECT_EQ(img.pixel(2 * 30, 2 * 20), ink) << "the outline";
    EXPECT_EQ(img.pixel(2 * 70, 2 * 30), ink) << "a line";
    EXPECT_EQ(img.pixel(2 * 110, 2 * 30), ink) << "a wide stroke";
    EXPECT_EQ(img.pixel(2 * 70, 2 * 24), Color::rgb(0, 0, 255));
}

TEST(UiToolkitCopyBlend, NarrowStraightLinesLeaveThePlatformFillsBytes) {
    struct Line {
        Vec2 a, b;
        float width;
        Color color;
        Rect band;  // the whole pixels it covers, in points
    };
    // Lines on a pixel's middle (one point wide) and on its edge (two), tall,
    // long, translucent and opaque, across the clip and off the window.
    const std::vector<Line> lines{
        {{40.5f, -10}, {40.5f, 120}, 1, {34, 51, 68, 128}, {{40, -10}, {41, 120}}},
        {{70, 95}, {70, 2}, 2, {200, 10, 10, 200}, {{69, 2}, {71, 95}}},
        {{12, 20.5f}, {175, 20.5f}, 1, {0, 60, 60, 60}, {{12, 20}, {175, 21}}},
        {{-20, 50}, {200, 50}, 2, Color::rgb(255, 255, 0), {{-20, 49}, {200, 51}}},
        {{14.5f, 30}, {14.5f, 80}, 1, {90, 0, 90, 255}, {{14, 30}, {15, 80}}},
        {{169.5f, 90}, {169.5f, 99}, 1, {1, 2, 3, 9}, {{169, 90}, {170, 99}}},
        // On the clip's right edge, which a float clip ends a hair short of.
        {{170.5f, 10}, {170.5f, 60}, 1, {0, 0, 90, 90}, {{170, 10}, {171, 60}}},
    };
    for (const float scale : {1.0f, 2.0f}) {
        const Image got = shot(scale, [&](Painter& p) {
            for (const Line& l : lines)
                p.line(l.a, l.b, {l.width, l.color});
        });
        QImage want = to_qimage(shot(scale, [](Painter&) {}));
        {
            QPainter qp(&want);
            clip_as_layer(qp, scale);
            for (const Line& l : lines)
                qp.fillRect(QRectF(l.band.min.x, l.band.min.y, l.band.width(), l.band.height()), qt::to_qcolor(l.color));
        }
        EXPECT_EQ(first_difference(got, want), "") << "scale " << scale;
    }
}

}  // namespace copy_blend_test
}  // namespace ui_toolkit
