// The union raster against the sample rule written out plainly: a pixel's
// share of its 32 samples whose winding (the edges crossing the sample's
// sub-row at or left of it) is not zero, blended once over what was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "headless_app.hpp"
#include "qt/union_raster.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit::qt {
namespace union_raster_test {

using Polygon = std::vector<Vec2>;

struct Canvas {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels{};
    RasterTarget target() { return {pixels.data(), width, height, width}; }
};

// A background that changes from pixel to pixel, so a blend that lands on
// the wrong pixel or twice shows.
Canvas checkered(int width, int height) {
    Canvas c{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.pixels[static_cast<std::size_t>(y * width + x)] =
                0xff000000u | static_cast<std::uint32_t>((x * 37) & 0xff) << 16 |
                static_cast<std::uint32_t>((y * 53) & 0xff) << 8 | static_cast<std::uint32_t>(((x + y) * 11) & 0xff);
    return c;
}

struct Crossing {
    float x;
    int dir;
};

// Per sub-row, every edge's crossing and winding; per sample the sum of
// those at or left of it.
void paint_reference(Canvas& canvas, const std::vector<Polygon>& polygons, PixelBounds bounds, Color color) {
    std::uint32_t shade[kSamplesPerPixel + 1], keep[kSamplesPerPixel + 1];
    coverage_shades(color, shade, keep);
    for (int y = bounds.y0; y < bounds.y1; ++y) {
        std::vector<int> covered(static_cast<std::size_t>(bounds.x1 - bounds.x0), 0);
        for (int s = 0; s < 8; ++s) {
            const float yy = static_cast<float>(y) + kSampleRowY[s];
            std::vector<Crossing> crossings;
            for (const Polygon& p : polygons) {
                float twice_area = 0;
                for (std::size_t i = 0; i < p.size(); ++i)
                    twice_area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
                for (std::size_t i = 0; i < p.size(); ++i) {
                    Vec2 a = p[i], b = p[(i + 1) % p.size()];
                    if (a.y == b.y) continue;
                    int dir = twice_area < 0 ? -1 : 1;
                    if (b.y < a.y) {
                        std::swap(a, b);
                        dir = -dir;
                    }
                    if (yy < a.y || yy >= b.y) continue;
                    crossings.push_back({a.x + (yy - a.y) * ((b.x - a.x) / (b.y - a.y)), dir});
                }
            }
            // The first sample column at or right of each crossing, in order.
            for (Crossing& cr : crossings)
                cr.x = std::ceil(cr.x * 4 - kSampleRowOffset[s]);
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            std::size_t next = 0;
            int winding = 0;
            for (int k = 4 * bounds.x0; k < 4 * bounds.x1; ++k) {
                for (; next < crossings.size() && crossings[next].x <= static_cast<float>(k); ++next)
                    winding += crossings[next].dir;
                covered[static_cast<std::size_t>(k / 4 - bounds.x0)] += winding != 0;
            }
        }
        for (int x = bounds.x0; x < bounds.x1; ++x) {
            const int n = covered[static_cast<std::size_t>(x - bounds.x0)];
            std::uint32_t& dst = canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)];
            if (n) dst = coverage_over(dst, shade[n], keep[n]);
        }
    }
}

void paint_union(UnionRaster& raster, Canvas& canvas, const std::vector<Polygon>& polygons, PixelBounds bounds,
                 Color color) {
    for (const Polygon& p : polygons)
        raster.add(p);
    raster.paint(canvas.target(), bounds, color);
}

int differing_pixels(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

// Quads along a zigzag, as a wide stroke's segments and joins come in, some
// wound the other way round.
std::vector<Polygon> zigzag_pieces(Vec2 from, int count, float step, float width) {
    std::vector<Polygon> pieces;
    Vec2 a = from;
    for (int i = 0; i < count; ++i) {
        const Vec2 b = a + Vec2{step, i % 2 ? -step * 0.7f : step * 0.9f};
        const Vec2 d = b - a;
        const float len = std::hypot(d.x, d.y);
        const Vec2 n = Vec2{-d.y, d.x} * (width / 2 / len);
        Polygon quad{a + n, b + n, b - n, a - n};
        if (i % 3 == 0) std::reverse(quad.begin(), quad.end());
        pieces.push_back(quad);
        pieces.push_back({b, b + n, b + Vec2{n.y, -n.x}});
        a = b;
    }
    return pieces;
}

std::vector<Polygon> random_triangles(int count, float w, float h, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-10, w + 10), y(-10, h + 10), r(3, 40);
    std::vector<Polygon> out;
    for (int i = 0; i < count; ++i) {
        const Vec2 c{x(rng), y(rng)};
        const float size = r(rng);
        out.push_back({c, c + Vec2{size, size * 0.3f}, c + Vec2{-size * 0.4f, size}});
    }
    return out;
}

struct Case {
    std::string what;
    int width, height;
    std::vector<Polygon> polygons;
    PixelBounds bounds;
    Color color;
};

TEST(UiToolkitUnionRaster, PaintsEachSampleTheWindingRuleCoversOnce) {
    const Color glass{0, 0, 128, 128};
    const Color opaque = Color::rgb(250, 40, 10);
    std::vector<Case> cases;
    cases.push_back({"a translucent zigzag of overlapping pieces", 120, 90, zigzag_pieces({4.3f, 20.7f}, 12, 8.6f, 7.3f),
                     {0, 0, 120, 90}, glass});
    cases.push_back({"pieces cut by bounds smaller than them", 120, 90, zigzag_pieces({-6.1f, 40.2f}, 16, 9.1f, 11.5f),
                     {13, 27, 97, 61}, opaque});
    cases.push_back({"a crossing beyond the right edge of the bounds", 60, 40,
                     {{{10.2f, 5.5f}, {80.0f, 6.1f}, {75.5f, 33.3f}, {12.8f, 30.9f}}}, {0, 0, 50, 40}, glass});
    // Enough crossings that several workers share the bands.
    cases.push_back({"many triangles over a large area", 260, 200, random_triangles(400, 260, 200, 7), {0, 0, 260, 200},
                     glass});
    cases.push_back({"a shape with a hole wound the other way", 50, 50,
                     {{{5, 5}, {45, 5}, {45, 45}, {5, 45}}, {{15.5f, 15.5f}, {15.5f, 34.5f}, {34.5f, 34.5f}, {34.5f, 15.5f}}},
                     {0, 0, 50, 50}, opaque});
    UnionRaster raster;
    for (const Case& c : cases) {
        Canvas want = checkered(c.width, c.height), got = want;
        paint_reference(want, c.polygons, c.bounds, c.color);
        paint_union(raster, got, c.polygons, c.bounds, c.color);
        EXPECT_EQ(differing_pixels(want, got), 0) << c.what;
        EXPECT_NE(differing_pixels(got, checkered(c.width, c.height)), 0) << c.what << ": painted nothing";
    }
}

TEST(UiToolkitUnionRaster, TensOfThousandsOfPiecesOverOneSpotStayOneShape) {
    // 40,000 copies of a square: a winding of 40,000 at each of its samples,
    // past what 16 bits hold.
    UnionRaster raster;
    Canvas canvas = checkered(16, 16);
    const Polygon square{{4, 4}, {12, 4}, {12, 12}, {4, 12}};
    for (int i = 0; i < 40000; ++i)
        raster.add(square);
    const Color glass{0, 0, 128, 128};
    raster.paint(canvas.target(), {0, 0, 16, 16}, glass);
    Canvas once = checkered(16, 16);
    paint_reference(once, {square}, {0, 0, 16, 16}, glass);
    EXPECT_EQ(differing_pixels(once, canvas), 0);
}

TEST(UiToolkitUnionRaster, NothingLandsOutsideTheBoundsOrTheTarget) {
    UnionRaster raster;
    Canvas canvas = checkered(40, 30);
    const Canvas before = canvas;
    raster.add(std::vector<Vec2>{{-50, -50}, {100, -50}, {100, 100}, {-50, 100}});
    raster.paint(canvas.target(), {10, 5, 30, 20}, Color::rgb(0, 0, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
            const std::uint32_t px = canvas.pixels[static_cast<std::size_t>(y * 40 + x)];
            EXPECT_EQ(px == before.pixels[static_cast<std::size_t>(y * 40 + x)], !inside) << x << "," << y;
        }
    // Bounds past the target's edges are cut to it, and the next shape
    // starts from empty cells.
    raster.add(std::vector<Vec2>{{-5, -5}, {60, -5}, {60, 50}, {-5, 50}});
    raster.paint(canvas.target(), {-20, -20, 400, 400}, Color::rgb(255, 255, 255));
    for (const std::uint32_t px : canvas.pixels)
        EXPECT_EQ(px, 0xffffffffu);
}

TEST(UiToolkitUnionRaster, QueuedShapesPaintEachPixelInTheOrderQueued) {
    // Translucent shapes of different colours over each other, so a pixel
    // painted out of order or twice shows; enough of them that several
    // workers share the stripes, with bounds that cut some and a clear
    // colour and an empty bounds that paint nothing.
    struct Queued {
        std::vector<Polygon> polygons;
        PixelBounds bounds;
        Color color;
    };
    std::vector<Queued> shapes;
    for (int i = 0; i < 60; ++i) {
        const auto c = static_cast<std::uint8_t>(40 + 3 * i);
        shapes.push_back({random_triangles(12, 300, 220, static_cast<unsigned>(i)),
                          i % 7 == 3 ? PixelBounds{20 + i, 10, 230, 150 + i} : PixelBounds{0, 0, 300, 220},
                          i % 5 == 0 ? Color::rgb(c, 200, 90) : Color{c, 0, static_cast<std::uint8_t>(c / 2), c}});
    }
    shapes.push_back({zigzag_pieces({2.5f, 30.5f}, 30, 9.3f, 13.1f), {0, 0, 300, 220}, Color{0, 60, 0, 60}});
    shapes.push_back({random_triangles(20, 300, 220, 99), {0, 0, 300, 220}, Color{}});
    shapes.push_back({random_triangles(20, 300, 220, 98), {50, 50, 50, 90}, Color::rgb(255, 0, 0)});
    shapes.push_back({zigzag_pieces({-4.0f, 150.5f}, 40, 8.1f, 6.7f), {0, 0, 300, 220}, Color{90, 20, 0, 120}});
    Canvas want = checkered(300, 220), got = want;
    UnionRaster raster;
    for (const Queued& q : shapes) {
        paint_reference(want, q.polygons, q.bounds, q.color);
        for (const Polygon& p : q.polygons)
            raster.add(p);
        raster.queue(got.target(), q.bounds, q.color);
    }
    EXPECT_EQ(differing_pixels(got, checkered(300, 220)), 0) << "painted before the flush";
    raster.flush();
    EXPECT_EQ(differing_pixels(want, got), 0);
    EXPECT_FALSE(raster.queued());
}

// Level pieces (thin strokes' segments, small discs) painted the plain way:
// every row of every piece into one image of levels, the highest kept, then
// each pixel blended once with the shade at its level.
void paint_levels_reference(Canvas& canvas, const std::vector<LevelPiece>& pieces, PixelBounds bounds, Color color) {
    const int width = bounds.x1 - bounds.x0;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width) * static_cast<std::size_t>(canvas.height), 0);
    for (const LevelPiece& piece : pieces)
        for (int y = std::max(piece.row0, bounds.y0); y < std::min(piece.row1, bounds.y1); ++y) {
            int lo = width, hi = 0;
            cover_level_row(piece, bounds, y, levels.data() + static_cast<std::size_t>(y * width), lo, hi);
        }
    for (int y = bounds.y0; y < bounds.y1; ++y)
        for (int x = bounds.x0; x < bounds.x1; ++x) {
            const std::uint32_t cover = levels[static_cast<std::size_t>(y * width + x - bounds.x0)];
            if (!cover) continue;
            const std::uint32_t s = coverage_mul255(color.a, cover) << 24 | coverage_mul255(color.r, cover) << 16 |
                                    coverage_mul255(color.g, cover) << 8 | coverage_mul255(color.b, cover);
            std::uint32_t& dst = canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)];
            dst = coverage_over(dst, s, 255 - (s >> 24));
        }
}

std::vector<LevelPiece> stroke_pieces_of(const Polygon& points, bool closed, float width, PixelBounds bounds) {
    std::vector<LevelPiece> out;
    thin_stroke_pieces(points, closed, width, bounds, out);
    return out;
}

TEST(UiToolkitUnionRaster, QueuedLevelShapesPaintWhatEachPaintsAlone) {
    // Thin strokes and small discs among polygons, translucent and of many
    // colours over each other, across stripe edges (every 16 rows) and the
    // target's edges, enough of them that the workers share the stripes.
    struct Queued {
        std::vector<Polygon> polygons;
        std::vector<LevelPiece> pieces;
        PixelBounds bounds;
        Color color;
    };
    const PixelBounds all{0, 0, 300, 220};
    std::vector<Queued> shapes;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-12, 312), y(-12, 232), r(0.3f, 23.0f), w(0.6f, 3.0f);
    for (int i = 0; i < 400; ++i) {
        const auto c = static_cast<std::uint8_t>(20 + i % 200);
        const Color color = i % 4 == 0 ? Color::rgb(c, 90, 200) : Color{c, 0, static_cast<std::uint8_t>(c / 3), c};
        const PixelBounds bounds = i % 9 == 4 ? PixelBounds{30, 17, 250, 161} : all;
        if (i % 3 == 0) {
            Polygon line{{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}};
            shapes.push_back({{}, stroke_pieces_of(line, i % 6 == 0, w(rng), bounds), bounds, color});
        } else if (i % 3 == 1) {
            std::vector<LevelPiece> disc;
            if (auto piece = small_disc_piece({x(rng), y(rng)}, r(rng), bounds)) disc.push_back(*piece);
            shapes.push_back({{}, disc, bounds, color});
        } else {
            shapes.push_back({random_triangles(3, 300, 220, static_cast<unsigned>(i)), {}, bounds, color});
        }
    }
    // A closed ring of segments whose ends overlap: still one shape.
    Polygon ring;
    for (int k = 0; k < 90; ++k)
        ring.push_back({150 + 95 * std::cos(k * 0.0698f), 110 + 95 * std::sin(k * 0.0698f)});
    shapes.push_back({{}, stroke_pieces_of(ring, true, 2.7f, all), all, Color{0, 80, 0, 80}});
    Canvas want = checkered(300, 220), queued = want, alone = want;
    UnionRaster run, single;
    for (const Queued& q : shapes) {
        const bool levels = q.polygons.empty();
        if (levels)
            paint_levels_reference(want, q.pieces, q.bounds, q.color);
        else
            paint_reference(want, q.polygons, q.bounds, q.color);
        for (UnionRaster* raster : {&run, &single}) {
            for (const Polygon& p : q.polygons)
                raster->add(p);
            for (const LevelPiece& piece : q.pieces)
                raster->add_level_piece(piece);
            const RasterTarget target = raster == &run ? queued.target() : alone.target();
            if (levels)
                raster->queue_levels(target, q.bounds, q.color);
            else
                raster->queue(target, q.bounds, q.color);
        }
        single.flush();
    }
    EXPECT_EQ(differing_pixels(queued, checkered(300, 220)), 0) << "painted before the flush";
    run.flush();
    EXPECT_EQ(differing_pixels(want, queued), 0) << "queued";
    EXPECT_EQ(differing_pixels(want, alone), 0) << "each alone";
    EXPECT_FALSE(run.queued());
}

// The pixels a disc gives around its centre, painted alone on a blank
// target whose size and position put it across a stripe's or the target's
// edge.
std::vector<std::uint32_t> disc_patch(int width, int height, Vec2 center, float radius, PixelBounds bounds, Vec2 patch_at) {
    Canvas canvas{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xff000000u)};
    UnionRaster raster;
    if (auto piece = small_disc_piece(center, radius, bounds)) raster.add_level_piece(*piece);
    raster.queue_levels(canvas.target(), bounds, Color::rgb(255, 255, 255));
    raster.flush();
    std::vector<std::uint32_t> patch;
    for (int y = -30; y < 30; ++y)
        for (int x = -30; x < 30; ++x) {
            const int px = static_cast<int>(patch_at.x) + x, py = static_cast<int>(patch_at.y) + y;
            const bool on = px >= 0 && py >= 0 && px < width && py < height;
            patch.push_back(on ? canvas.pixels[static_cast<std::size_t>(py * width + px)] : 0u);
        }
    return patch;
}

TEST(UiToolkitUnionRaster, ADiscLooksTheSameAcrossStripeAndTargetEdges) {
    // Centres on exact binary fractions, so moving one by whole pixels moves
    // its pixels and nothing else.
    const Vec2 frac{0.25f, 0.625f};
    const float radius = 20.5f;
    const auto inside = disc_patch(200, 200, Vec2{100, 100} + frac, radius, {0, 0, 200, 200}, {100, 100});
    int lit = 0, full = 0;
    for (std::uint32_t px : inside) {
        lit += px != 0xff000000u && px != 0;
        full += px == 0xffffffffu;
    }
    EXPECT_GT(full, 1200) << "the middle covered whole";
    EXPECT_LT(lit, 1420) << "nothing beyond the rim";
    for (int top : {16 * 3 - 21, 16 * 3 - 20, 16 * 3, 16 * 3 + 5, 16 * 3 + 15}) {
        const Vec2 c = Vec2{70, static_cast<float>(top) + 21} + frac;
        EXPECT_EQ(disc_patch(140, 160, c, radius, {0, 0, 140, 160}, {70, c.y}), inside) << "rows from " << top;
    }
    // Cut by the target's corner and by bounds: what is left is the same.
    const auto cut = disc_patch(40, 30, Vec2{10, 12} + frac, radius, {0, 0, 40, 30}, {10, 12});
    const auto bounded = disc_patch(200, 200, Vec2{100, 100} + frac, radius, {90, 88, 130, 118}, {100, 100});
    for (int y = -30; y < 30; ++y)
        for (int x = -30; x < 30; ++x) {
            const auto i = static_cast<std::size_t>((y + 30) * 60 + x + 30);
            const bool on_target = x >= -10 && y >= -12 && x < 30 && y < 18;
            EXPECT_EQ(cut[i], on_target ? inside[i] : 0u) << x << "," << y;
            EXPECT_EQ(bounded[i], on_target ? inside[i] : 0xff000000u) << x << "," << y;
        }
}

TEST(UiToolkitUnionRaster, RingsOfLevelsBlendTheirArcsAndLeaveTheirInsideAsItWas) {
    // A ring's row is levels at its two ends and nothing between: only the
    // blocks of pixels its pieces reached are blended and cleared. Flat
    // rings wider than a row's first 64 blocks, bounds off the blocks'
    // grid, a ring inside another in the same rows and short strokes that
    // end on block edges (64 pixels) must all paint what each paints alone.
    constexpr int kWidth = 4500, kHeight = 90;
    const PixelBounds all{0, 0, kWidth, kHeight}, inner{37, 3, kWidth - 5, kHeight - 2};
    const auto ring = [](Vec2 c, float rx, float ry) {
        Polygon points;
        for (int k = 0; k < 720; ++k)
            points.push_back({c.x + rx * std::cos(k * 0.00872665f), c.y + ry * std::sin(k * 0.00872665f)});
        return points;
    };
    struct Level {
        std::vector<LevelPiece> pieces;
        PixelBounds bounds;
        Color color;
    };
    const std::vector<Level> shapes{
        {stroke_pieces_of(ring({2250, 45}, 2200, 40), true, 3.6f, all), all, Color{0, 90, 40, 110}},
        {stroke_pieces_of(ring({2300, 47}, 1900, 30), true, 2.2f, inner), inner, Color::rgb(250, 200, 20)},
        {stroke_pieces_of({{64, 20}, {128, 20}, {128.5f, 70}, {4096, 71}}, false, 1.4f, all), all, Color{60, 0, 60, 60}},
        {stroke_pieces_of({{4095.5f, 5}, {4160, 30}}, false, 4.0f, inner), inner, Color::rgb(10, 10, 250)},
    };
    Canvas want = checkered(kWidth, kHeight), queued = want, alone = want;
    UnionRaster run, single;
    for (const Level& shape : shapes) {
        ASSERT_FALSE(shape.pieces.empty());
        paint_levels_reference(want, shape.pieces, shape.bounds, shape.color);
        for (UnionRaster* raster : {&run, &single}) {
            for (const LevelPiece& piece : shape.pieces)
                raster->add_level_piece(piece);
            raster->queue_levels(raster == &run ? queued.target() : alone.target(), shape.bounds, shape.color);
        }
        single.flush();
    }
    run.flush();
    EXPECT_EQ(differing_pixels(want, queued), 0) << "queued";
    EXPECT_EQ(differing_pixels(want, alone), 0) << "each alone";
    EXPECT_GT(differing_pixels(want, checkered(kWidth, kHeight)), 4000) << "the rings paint";
    // What lies inside the inner ring's rows is as it was.
    const Canvas ground = checkered(kWidth, kHeight);
    EXPECT_EQ(queued.pixels[static_cast<std::size_t>(45 * kWidth + 2250)], ground.pixels[static_cast<std::size_t>(45 * kWidth + 2250)]);
}

TEST(UiToolkitUnionRaster, ALevelRowBlendsEveryLevelAsOnePixelAtATimeWould) {
    // Every level over backgrounds of every kind, in groups of four, with
    // runs of no level between; opaque and translucent colours; a row that
    // ends in a pixel of its own, and one whose last group reaches past the
    // levels, where the pixels stay as they were.
    constexpr int kWidth = 263 * 3 + 3;
    for (const auto& [hi, width] : {std::pair{kWidth - 2, kWidth - 2}, std::pair{kWidth - 4, kWidth}})
        for (const Color color :
             {Color::rgb(250, 40, 10), Color{0, 0, 128, 128}, Color{3, 200, 90, 201}, Color{1, 1, 1, 1}}) {
            std::vector<std::uint8_t> levels(kWidth, 0);
            std::vector<std::uint32_t> row(kWidth), want(kWidth);
            for (int x = 0; x < kWidth; ++x) {
                if (x % 3 != 2 && x < hi) levels[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x / 3);
                const auto b = static_cast<std::uint32_t>(x * 97);
                row[static_cast<std::size_t>(x)] = (x % 5 == 0 ? 0xff000000u : (b & 0xff) << 24) | (b * 31 & 0xffffff);
            }
            // Premultiplied: no channel above alpha.
            for (std::uint32_t& px : row) {
                const std::uint32_t a = px >> 24;
                std::uint32_t out = a << 24;
                for (int ch = 0; ch < 24; ch += 8)
                    out |= std::min((px >> ch) & 0xff, a) << ch;
                px = out;
            }
            want = row;
            for (int x = 1; x < hi; ++x) {
                const std::uint32_t cover = levels[static_cast<std::size_t>(x)];
                const std::uint32_t s = coverage_mul255(color.a, cover) << 24 | coverage_mul255(color.r, cover) << 16 |
                                        coverage_mul255(color.g, cover) << 8 | coverage_mul255(color.b, cover);
                want[static_cast<std::size_t>(x)] = coverage_over(want[static_cast<std::size_t>(x)], s, 255 - (s >> 24));
            }
            blend_level_row(row.data(), levels.data(), 1, hi, width, color);
            EXPECT_EQ(row, want) << int{color.a} << " up to " << hi;
        }
}

TEST(UiToolkitUnionRaster, AnOpaqueMeshPaintsEachRunOfAColourAsTheSampleRuleDoes) {
    // Small squares as a scene scatters thousands of dots: opaque, in runs
    // of one colour, over each other and over the window's edge, at whole
    // and fractional positions. Each run is one union of its triangles.
    const Color colours[] = {Color::rgb(255, 0, 0), Color::rgb(0, 160, 40), Color::rgb(20, 30, 250)};
    MeshShape squares;
    std::vector<std::pair<Color, std::vector<Polygon>>> runs;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-4, 124), y(-4, 94), half(0.3f, 4.0f);
    for (int i = 0; i < 300; ++i) {
        const Vec2 at{x(rng), y(rng)};
        const float h = i % 10 == 0 ? 2.0f : half(rng);
        const Color colour = colours[(i * 7 / 5) % 3];
        const auto first = static_cast<std::uint32_t>(squares.positions.size());
        const Polygon corners{at - Vec2{h, h}, at + Vec2{h, -h}, at + Vec2{h, h}, at + Vec2{-h, h}};
        squares.positions.insert(squares.positions.end(), corners.begin(), corners.end());
        squares.colors.insert(squares.colors.end(), 4, colour);
        squares.indices.insert(squares.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        if (runs.empty() || runs.back().first != colour) runs.push_back({colour, {}});
        runs.back().second.push_back({corners[0], corners[1], corners[2]});
        runs.back().second.push_back({corners[0], corners[2], corners[3]});
    }
    auto app = ui_toolkit::testing::make_app();
    ASSERT_TRUE(app);
    WindowHandle w = app->open_window({.title = "mesh", .size = {120, 90}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
        p.mesh(squares);
    });
    app->step(true);
    const auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    Canvas want{120, 90, std::vector<std::uint32_t>(120 * 90, 0xffffffffu)};
    for (const auto& [colour, triangles] : runs)
        paint_reference(want, triangles, {0, 0, 120, 90}, colour);
    int differing = 0;
    for (int py = 0; py < 90; ++py)
        for (int px = 0; px < 120; ++px) {
            const std::uint32_t v = want.pixels[static_cast<std::size_t>(py * 120 + px)];
            const Color c{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                          static_cast<std::uint8_t>(v >> 24)};
            differing += shot->pixel(px, py) != c;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace union_raster_test
}  // namespace ui_toolkit::qt
