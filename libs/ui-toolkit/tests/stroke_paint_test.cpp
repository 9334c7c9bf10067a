// Wide strokes, convex fills, circles and one-colour meshes on pixels: a
// translucent shape blends once where its own pieces overlap, meshes keep
// blending per triangle, and nothing lands outside the clip.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace stroke_paint_test {

const Color paper = Color::rgb(255, 255, 255);
// Half-transparent blue, premultiplied.
const Color glass{0, 0, 128, 128};

Image paint(Vec2 size, float scale, const std::function<void(Painter&)>& draw) {
    auto app = testing::make_app();
    EXPECT_TRUE(app);
    WindowHandle w = app->open_window({.title = "strokes", .size = size}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, paper);
        draw(p);
    });
    app->step(true);
    auto shot = app->screenshot(w, scale);
    EXPECT_TRUE(shot);
    return shot ? *shot : Image{};
}

Color at(const Image& img, Vec2 p, float scale) {
    return img.pixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
}

void expect_near(Color got, Color want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Glass once over paper, and twice.
const Color once = Color::rgb(127, 127, 255);
const Color twice = Color::rgb(63, 63, 255);

TEST(UiToolkitStrokes, TranslucentShapesBlendOnceWhereTheirPiecesMeet) {
    // A zigzag with sharp and shallow turns, a closed triangle outline, a
    // ring and a filled circle: each a single shape, so a join, a corner or
    // the seam where a ring closes shows the same colour as its middle.
    const std::vector<Vec2> zigzag{{20, 80}, {60, 20}, {100, 80}, {140, 30}, {180, 34}};
    for (float scale : {1.0f, 2.0f}) {
        const std::string name = scale == 1 ? "1x" : "2x";
        const Image img = paint({240, 200}, scale, [&](Painter& p) {
            p.path(zigzag, false, {}, {10, glass});
            p.path({{30, 120}, {110, 120}, {70, 180}}, true, {}, {8, glass});
            p.circle({170, 140}, 30, {}, {10, glass});
            p.circle({220, 40}, 12, glass);
        });
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
            (void)save_png(img, std::string(dir) + "/translucent-strokes-" + name + ".png");
        const struct {
            Vec2 at;
            const char* what;
        } inside[] = {
            {{40, 50}, "middle of the first segment"},
            {{60, 22}, "the sharp turn"},
            {{100, 78}, "the turn at the bottom"},
            {{140, 31}, "the shallow turn"},
            {{70, 120}, "middle of the triangle's top side"},
            {{31, 120}, "the triangle's corner"},
            {{170, 110}, "top of the ring"},
            {{200, 140}, "the ring's right side, where it closes"},
            {{220, 40}, "the filled circle"},
        };
        for (const auto& c : inside)
            expect_near(at(img, c.at, scale), once, 3, name + ": " + c.what);
        // Flat ends: nothing past the last point along the line.
        EXPECT_EQ(at(img, {186, 35}, scale), paper) << name;
        // Inside the ring and outside every shape.
        EXPECT_EQ(at(img, {170, 140}, scale), paper) << name;
        EXPECT_EQ(at(img, {70, 150}, scale), paper) << name;
    }
}

TEST(UiToolkitStrokes, AStrokeCoversItsWidthAtAnyScale) {
    // A diagonal 6 points wide: across its middle, covered pixels span its
    // width (within a pixel for the smoothed rims) at 1x and 2x.
    for (float scale : {1.0f, 2.0f}) {
        const Image img = paint({100, 100}, scale, [](Painter& p) {
            p.line({10, 10}, {90, 90}, {6, Color::rgb(0, 0, 0)});
        });
        const int y = static_cast<int>(50 * scale);
        int dark = 0;
        for (int x = 0; x < img.width; ++x)
            dark += img.pixel(x, y).r < 128;
        // Horizontally a diagonal band of width w is w * sqrt(2) wide.
        EXPECT_NEAR(dark, 6 * 1.4142f * scale, 1.5f) << scale;
        EXPECT_EQ(img.pixel(y, y), Color::rgb(0, 0, 0)) << scale;
    }
}

TEST(UiToolkitStrokes, MeshesBlendPerTriangleAndShowNoSeams) {
    const Image img = paint({200, 100}, 1, [](Painter& p) {
        // A quad of two glass triangles: no seam on its diagonal.
        p.mesh({{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, std::vector<Color>(4, glass), {}, {0, 1, 2, 0, 2, 3}});
        // Two glass triangles overlapping: blended twice where they do, as
        // a graphics card draws them.
        p.mesh({{{110, 10}, {190, 10}, {110, 90}, {110, 40}, {190, 40}, {190, 90}},
                std::vector<Color>(6, glass),
                {},
                {0, 1, 2, 3, 4, 5}});
    });
    for (Vec2 v : {Vec2{30, 70}, Vec2{50, 50}, Vec2{50.5f, 50.5f}, Vec2{70, 30}})
        expect_near(at(img, v, 1), once, 2, "the quad at " + std::to_string(v.x));
    expect_near(at(img, {120, 20}, 1), once, 2, "the first triangle alone");
    expect_near(at(img, {180, 80}, 1), once, 2, "the second triangle alone");
    expect_near(at(img, {150, 42}, 1), twice, 3, "where they overlap");
}

TEST(UiToolkitStrokes, AMeshOfManySmallSquaresInTurnsOfColourPaintsOnlyTheSquares) {
    // Squares a pixel and a half wide on a diagonal, their colour changing
    // from one to the next, as a scene scatters thousands of dots.
    const Color colours[] = {Color::rgb(255, 0, 0), Color::rgb(0, 160, 0), Color{0, 0, 128, 128}};
    MeshShape squares;
    for (int i = 0; i < 60; ++i) {
        const Vec2 at{10.3f + static_cast<float>(i) * 1.3f, 10.7f + static_cast<float>(i) * 1.1f};
        const auto first = static_cast<std::uint32_t>(squares.positions.size());
        squares.positions.insert(squares.positions.end(),
                                 {at - Vec2{0.8f, 0.8f}, at + Vec2{0.8f, -0.8f}, at + Vec2{0.8f, 0.8f}, at + Vec2{-0.8f, 0.8f}});
        squares.colors.insert(squares.colors.end(), 4, colours[(i * 7 / 3) % 3]);
        squares.indices.insert(squares.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    for (float scale : {1.0f, 2.0f}) {
        const Image img = paint({100, 100}, scale, [&](Painter& p) { p.mesh(squares); });
        int touched = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const float px = (static_cast<float>(x) + 0.5f) / scale, py = (static_cast<float>(y) + 0.5f) / scale;
                // Off the diagonal band the squares lie on, only paper.
                const float along = (px - 10.3f) / 1.3f, off = py - (10.7f + along * 1.1f);
                if (std::abs(off) > 3 || along < -3 || along > 62) {
                    EXPECT_EQ(img.pixel(x, y), paper) << scale << ": " << x << "," << y;
                    if (img.pixel(x, y) != paper && ++touched > 5) return;
                }
            }
        EXPECT_EQ(at(img, {10.3f, 10.7f}, scale), colours[0]) << scale;
    }
}

TEST(UiToolkitStrokes, ShapesStayInsideTheirClip) {
    const Image img = paint({100, 100}, 1, [](Painter& p) {
        p.set_clip({{20, 20}, {80, 80}});
        p.line({0, 50}, {100, 55}, {12, Color::rgb(0, 0, 0)});
        p.circle({50, 20}, 15, Color::rgb(0, 0, 0));
        p.mesh({{{0, 70}, {100, 70}, {100, 100}}, std::vector<Color>(3, Color::rgb(0, 0, 0)), {}, {0, 1, 2}});
    });
    EXPECT_EQ(img.pixel(50, 52), Color::rgb(0, 0, 0));
    EXPECT_EQ(img.pixel(50, 25), Color::rgb(0, 0, 0));
    EXPECT_EQ(img.pixel(70, 75), Color::rgb(0, 0, 0));
    for (const auto& [x, y] : {std::pair{19, 52}, {80, 53}, {50, 19}, {50, 10}, {95, 90}, {90, 75}})
        EXPECT_EQ(img.pixel(x, y), paper) << x << "," << y;
}

TEST(UiToolkitStrokes, ShapesPaintInTheOrderDrawnWhicheverRasterCoversThem) {
    // Wide strokes wait to be painted together; a rectangle, a small disc
    // and a filled convex path drawn between them still land in order.
    const Color red = Color::rgb(255, 0, 0), green = Color::rgb(0, 255, 0), black = Color::rgb(0, 0, 0);
    for (float scale : {1.0f, 2.0f}) {
        const Image img = paint({200, 100}, scale, [&](Painter& p) {
            p.path({{10, 30}, {100, 31}, {190, 30}}, false, {}, {20, red});
            p.rect({{60, 0}, {80, 100}}, 0, green);
            p.path({{70, 10}, {71, 50}, {70, 90}}, false, {}, {8, glass});
            p.circle({150, 30}, 5, black);
            p.path({{120, 60}, {180, 60}, {180, 90}, {120, 90}}, true, glass, {});
            p.path({{110, 75}, {150, 76}, {190, 75}}, false, {}, {6, red});
        });
        const std::string name = scale == 1 ? "1x" : "2x";
        EXPECT_EQ(at(img, {30, 30}, scale), red) << name;
        EXPECT_EQ(at(img, {64, 30}, scale), green) << name << ": the band painted after the rectangle";
        expect_near(at(img, {70, 30}, scale), Color::rgb(0, 127, 128), 1, name + ": glass over the rectangle");
        EXPECT_EQ(at(img, {150, 30}, scale), black) << name;
        expect_near(at(img, {130, 65}, scale), once, 1, name + ": the fill");
        EXPECT_EQ(at(img, {130, 75}, scale), red) << name << ": the last stroke over the fill";
    }
}

TEST(UiToolkitStrokes, DegenerateShapesPaintNothingAndDoNotFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    const Image img = paint({60, 60}, 1, [&](Painter& p) {
        p.path({{10, 10}, {10, 10}, {10, 10}}, false, {}, {6, glass});  // one point, repeated
        p.path({{nan, 10}, {50, 50}}, false, {}, {6, glass});
        p.path({{-huge, -huge}, {huge, huge}, {-huge, huge}}, true, {}, {6, glass});
        p.circle({30, 30}, nan, glass);
        p.mesh({{{0, 0}, {50, 0}}, {}, {}, {0, 1, 5}});  // an index past the end
    });
    // Whatever the huge triangle's outline leaves on the diagonal, the
    // paper shows off it.
    EXPECT_EQ(img.pixel(5, 50), paper);
    EXPECT_EQ(img.pixel(50, 5), paper);
}

// Small outlined shapes are covered by the toolkit's own raster at any
// scale; they look as the platform's pen draws them: the outline as wide,
// the corners mitred to a point, the fill inside.
TEST(UiToolkitStrokes, SmallOutlinedShapesLookAsThePlatformPenDrawsThem) {
    const Color fill{0, 60, 60, 140};
    const Color ink = Color::rgb(200, 30, 30);
    const std::vector<std::vector<Vec2>> shapes{
        {{12, 30}, {28, 30}, {20, 16.2f}},             // a triangle with sharp corners
        {{40.3f, 14.6f}, {55.1f, 18.2f}, {51.4f, 31.7f}, {38.2f, 27.9f}},  // a quad off the pixel grid
    };
    for (const float scale : {1.0f, 2.0f}) {
        for (const float width : {1.5f, 2.5f}) {
            const Image got = paint({64, 40}, scale, [&](Painter& p) {
                for (const auto& shape : shapes)
                    p.path(shape, true, fill, {width, ink});
            });
            QImage want(static_cast<int>(64 * scale), static_cast<int>(40 * scale), QImage::Format_ARGB32_Premultiplied);
            want.fill(Qt::white);
            {
                QPainter qp(&want);
                qp.setRenderHint(QPainter::Antialiasing);
                qp.scale(scale, scale);
                QPen pen(QColor(ink.r, ink.g, ink.b), width);
                pen.setJoinStyle(Qt::MiterJoin);
                qp.setPen(pen);
                qp.setBrush(QColor(0, 109, 109, 140));  // `fill` unpremultiplied
                for (const auto& shape : shapes) {
                    QPolygonF poly;
                    for (const Vec2 v : shape)
                        poly << QPointF(v.x, v.y);
                    qp.drawPolygon(poly);
                }
            }
            int worst = 0;
            long total = 0;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x) {
                    const QRgb w = want.pixel(x, y);
                    const Color g = got.pixel(x, y);
                    const int d = std::max({std::abs(qRed(w) - g.r), std::abs(qGreen(w) - g.g), std::abs(qBlue(w) - g.b)});
                    worst = std::max(worst, d);
                    total += d;
                }
            const std::string what = "scale " + std::to_string(scale) + ", width " + std::to_string(width);
            // Smoothed edges differ by a few levels; a missing corner or a
            // narrower outline by far more.
            EXPECT_LE(worst, 72) << what;
            EXPECT_LE(static_cast<double>(total) / (want.width() * want.height()), 2.0) << what;
        }
    }
}

}  // namespace stroke_paint_test
}  // namespace ui_toolkit
