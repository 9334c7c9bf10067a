// A wide stroke's single outline against its pieces: painted through the
// union raster, both must cover the same samples, on every kind of corner
// and on paths that run over themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qt/stroke_pieces.hpp"
#include "qt/union_raster.hpp"

namespace ui_toolkit::qt {
namespace stroke_outline_test {

struct Canvas {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels{};
    // The target points into `pixels` without owning it, so the canvas must outlive the target and
    // `pixels` must not be resized meanwhile. Rows are packed: the last value repeats the width.
    RasterTarget target() { return {pixels.data(), width, height, width}; }
};

// Canvases of one size start out identical, so any later difference between two of them comes from
// what was painted.
Canvas blank(int width, int height) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                                      0xff204060u)};
}

// A walk on a lattice turning left or right by the dragon curve's rule: its
// corners meet other corners and its segments touch, as the dragon scene's do.
std::vector<Vec2> lattice_walk(int steps, float step, Vec2 from) {
    std::vector<Vec2> points{from};
    int heading = 0;
    const Vec2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 1; i <= steps; ++i) {
        points.push_back(points.back() + dirs[heading] * step);
        // `i & -i` is the lowest set bit of i, and the test looks at the bit above it: set turns
        // by 3, which is one step back modulo 4, clear turns by 1. For i = 1, 2, 3 the turns are
        // 1, 1, 3, so the headings go 0, 1, 2, 1.
        heading = (heading + ((((i & -i) << 1) & i) != 0 ? 3 : 1)) % 4;
    }
    return points;
}

struct Case {
    std::string what;
    std::vector<Vec2> points;
    bool closed;
    float width;
    // Handed to both the pieces and the outline; the two must agree on it or their mitred corners
    // would differ.
    float miter_reach = 2;
};

TEST(UiToolkitStrokeOutline, CoversTheSamplesItsPiecesCover) {
    std::vector<Case> cases{
        {"a zigzag with mitred, bevelled and shallow turns",
         {{10.3f, 80.2f}, {50.1f, 15.7f}, {90.6f, 81.4f}, {131.2f, 30.9f}, {171.8f, 34.4f}, {176.1f, 90.2f}, {120.5f, 95.3f}},
         false, 9.4f},
        {"straight runs and repeated points",
         {{12, 20}, {40.5f, 20}, {70.25f, 20}, {70.25f, 20}, {100, 20}, {100, 60.5f}, {100, 90}}, false, 7.2f},
        {"a turn back on itself", {{20.5f, 40.5f}, {150.5f, 44.5f}, {30.5f, 40.5f}}, false, 12},
        {"a closed outline", {{30.2f, 20.1f}, {170.4f, 30.8f}, {120.6f, 90.3f}, {25.9f, 70.7f}}, true, 8.3f},
        {"a closed outline whose last point repeats its first",
         {{30.2f, 20.1f}, {170.4f, 30.8f}, {120.6f, 90.3f}, {30.2f, 20.1f}}, true, 5.5f},
        {"a mitred pen's longer reach", {{20, 90}, {60, 12}, {100, 90}, {140, 12}}, false, 6, 4},
        {"a lattice walk over its own corners", lattice_walk(256, 6.25f, {100.3f, 50.6f}), false, 4.6f},
        {"a wide lattice walk over its own corners", lattice_walk(64, 9.5f, {90.1f, 40.4f}), false, 8.9f},
        {"a rounded walk of short segments", {}, false, 9},
    };
    // Short segments with small turns, as rounded corners are stroked.
    for (int i = 0; i <= 120; ++i) {
        const float a = static_cast<float>(i) * 0.09f;
        // Fills the last case, which is listed without points, so that entry has to stay at the
        // end of the list.
        cases.back().points.push_back({100 + std::cos(a) * (20 + 0.5f * static_cast<float>(i)),
                                       55 + std::sin(a) * (20 + 0.3f * static_cast<float>(i))});
    }
    // Half-transparent, so a sample blended twice shows: the ground's green of 64 drops to about
    // 32 after one blend and 16 after two.
    const Color glass{0, 0, 128, 128};
    UnionRaster raster;
    StrokePieces pieces;
    for (const Case& c : cases) {
        Canvas want = blank(200, 110), got = want;
        // All pieces are gathered before the single paint, so their overlaps count as one shape.
        pieces.each(c.points, c.closed, c.width, [&](std::span<const Vec2> piece) { raster.add(piece); },
                    c.miter_reach);
        raster.paint(want.target(), {0, 0, 200, 110}, glass);
        // The raster is shared, so this relies on the paint before it having used up the pieces;
        // leftovers would hide gaps in the outline.
        raster.add(pieces.outline(c.points, c.closed, c.width, c.miter_reach));
        raster.paint(got.target(), {0, 0, 200, 110}, glass);
        int differing = 0;
        for (std::size_t i = 0; i < want.pixels.size(); ++i)
            differing += want.pixels[i] != got.pixels[i];
        EXPECT_EQ(differing, 0) << c.what;
        // Two untouched canvases would also be equal, so the match alone proves nothing.
        EXPECT_NE(got.pixels, blank(200, 110).pixels) << c.what << ": painted nothing";
    }
}

TEST(UiToolkitStrokeOutline, NoOutlineWithoutAStroke) {
    StrokePieces pieces;
    const std::vector<Vec2> one{{5, 5}, {5, 5}};
    const std::vector<Vec2> line{{5, 5}, {20, 5}};
    // Neither point has two finite coordinates.
    const std::vector<Vec2> broken{{NAN, 5}, {20, INFINITY}};
    EXPECT_TRUE(pieces.outline(one, false, 4).empty());
    EXPECT_TRUE(pieces.outline(broken, true, 4).empty());
    EXPECT_TRUE(pieces.outline(line, false, 0).empty());
    // NaN fails every ordered comparison, so it needs a check apart from zero width.
    EXPECT_TRUE(pieces.outline(line, false, NAN).empty());
    // Closing a two-point line still leaves something to stroke, unlike the repeated point above.
    EXPECT_FALSE(pieces.outline(line, true, 4).empty());
}

}  // namespace stroke_outline_test
}  // namespace ui_toolkit::qt
