#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"
#include "qt/thin_stroke.hpp"

namespace ui_toolkit::qt {

// The windings of a pixel column's eight sub-rows, side by side.
typedef std::int16_t UnionNarrowLanes __attribute__((vector_size(16)));
typedef std::int32_t UnionWideLanes __attribute__((vector_size(32)));

// Paints the union of polygons in one colour, scanline by scanline: every
// pixel's share of 32 samples (the coverage mask's pattern) inside any of
// them, blended once. A stroke's segments and joins go in as pieces that
// overlap, and the overlaps neither darken a translucent colour nor cost a
// second pass: all pieces' edges are walked together, so the cost follows
// the edges' crossings and the pixels the shape covers.
//
// A sample is inside where the pieces' edges crossing its sub-row at or
// left of it add up to a winding other than zero. Each crossing is counted
// where it falls (no sorting of edges), a band of rows at a time; then each
// row is swept left to right with the winding of its eight sub-rows, sample
// by sample only in pixels an edge crosses, and a run of pixels between two
// such at the one coverage the windings give.
class UnionRaster {
public:
    // A polygon in the target's pixels, either winding; closed implicitly.
    void add(std::span<const Vec2> polygon);
    // Paints what was added over the target (source over) inside `bounds`
    // and starts afresh.
    void paint(RasterTarget target, PixelBounds bounds, Color color) {
        queue(target, bounds, color);
        flush();
    }
    // What was added becomes one shape to be painted by `flush`, over the
    // shapes queued before it. A run of small shapes (a stroke's pieces of
    // many colours, thousands of outlined triangles) is then painted by
    // bands of rows, each band's shapes in order, so the bands can be
    // shared among threads where one small shape is not worth handing
    // over. The target's pixels under queued shapes must not change until
    // the flush.
    void queue(RasterTarget target, PixelBounds bounds, Color color);
    // Pieces covered by distance (thin strokes, small discs) become one
    // shape the same way, in the same run: each pixel gets `color` at the
    // highest level its pieces give it, once, in the order queued. Their
    // pieces are made for these bounds.
    void add_level_piece(const LevelPiece& piece) { pieces_.push_back(piece); }
    std::vector<LevelPiece>& level_pieces() { return pieces_; }
    void queue_levels(RasterTarget target, PixelBounds bounds, Color color);
    // Paints the queued shapes, each pixel getting them in the order they
    // were queued.
    void flush();
    bool queued() const { return !shapes_.empty(); }

private:
    struct Edge {
        float y0, y1, x0, dxdy;
        int dir;
    };
    struct Shape {
        RasterTarget target;
        PixelBounds bounds;
        std::size_t edge0, edge1;  // its edges in edges_ (a level shape's pieces in pieces_)
        int row0, row1;            // the rows its edges reach, within the bounds
        int band_rows, words_per_row;
        bool narrow;  // 16-bit lanes hold its windings
        bool levels;  // its entries are pieces_ covered by distance, in `color`
        Color color;
        std::uint32_t shade[kSamplesPerPixel + 1];
        std::uint32_t keep[kSamplesPerPixel + 1];
    };
    // An edge of a shape reaching a stripe of rows; a stripe's entries are
    // in the order the shapes were queued.
    struct Entry {
        std::uint32_t shape, edge;
    };
    // What one worker walking a share of the stripes needs of its own.
    struct Scratch {
        // Per pixel of a band: the winding each crossing adds, by sample
        // column (4) and sub-row (8); 16- or 32-bit lanes, as the edges'
        // count needs. Emptied as it is swept.
        std::vector<UnionNarrowLanes> narrow{};
        std::vector<UnionWideLanes> wide{};
        std::vector<std::uint64_t> crossed{};  // per band row, a bit per pixel an edge crosses
        std::vector<std::uint8_t> levels{};    // a level shape's rows of a stripe, a byte per pixel; left empty
        // Per level row, a bit per block of kLevelBlockPixels its pieces gave
        // a level in: a ring's row blends and clears its two arcs, not the
        // empty inside between them. Left empty.
        std::vector<std::uint64_t> level_blocks{};
    };
    Shape& new_shape(RasterTarget target, PixelBounds bounds, std::size_t first, std::size_t last, int row0, int row1);
    void paint_stripe(Scratch& scratch, std::size_t stripe);
    template <class Lanes>
    void paint_rows(Scratch& scratch, const Shape& shape, std::span<const Entry> entries, int y0, int y1) const;
    template <class Lanes>
    void count_crossings(Scratch& scratch, const Shape& shape, const Edge& e, int band0, int band1) const;
    template <class Lanes>
    void sweep_row(Scratch& scratch, const Shape& shape, int y, int band_row) const;
    static void blend_run(const Shape& shape, std::uint32_t* row, int x0, int x1, int samples);
    void paint_level_rows(Scratch& scratch, const Shape& shape, std::span<const Entry> entries, int y0, int y1) const;

    std::vector<Edge> edges_{};
    std::size_t shape_edges_ = 0;  // where the edges of the shape being added start
    std::vector<Shape> shapes_{};
    std::vector<LevelPiece> pieces_{};
    std::size_t shape_pieces_ = 0;  // where the pieces of the level shape being added start
    double crossings_ = 0;  // of the queued shapes
    int rows_ = 0;          // the stripes cover rows 0 to this
    std::vector<Entry> entries_{};
    std::vector<std::size_t> stripe_start_{};  // entries_ of stripe s: [stripe_start_[s], stripe_start_[s + 1])
    std::vector<Scratch> scratch_{};
    Color shaded_{};  // the colour shaded_shade_ and shaded_keep_ hold (none at first: a transparent one paints nothing)
    std::uint32_t shaded_shade_[kSamplesPerPixel + 1]{};
    std::uint32_t shaded_keep_[kSamplesPerPixel + 1]{};
};

}  // namespace ui_toolkit::qt
