#include "qt/union_raster.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "qt/painting_threads.hpp"

namespace ui_toolkit::qt {
namespace {

// Pixels per band of rows: the band's windings (64 or 128 bytes a pixel)
// stay within the processor's nearer caches.
constexpr int kUnionBandPixels = 8192;
constexpr int kUnionBandMaxRows = 16;

// Rows per stripe, the share of the queued shapes' rows one worker takes at
// a time: a band of the narrowest shapes.
constexpr int kUnionStripeRows = kUnionBandMaxRows;

// A level row's pixels are blended and cleared in blocks of this many,
// those its pieces reached.
constexpr int kLevelBlockPixels = 64;

// Below this many crossings the queued shapes are walked by one worker:
// handing them over would cost more than it saves.
constexpr double kUnionCrossingsPerShare = 30000;

typedef float UnionFloats __attribute__((vector_size(32)));
typedef std::int32_t UnionInts __attribute__((vector_size(32)));

}  // namespace

void UnionRaster::add(std::span<const Vec2> polygon) {
    if (polygon.size() < 3) return;
    float twice_area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
        twice_area += a.x * b.y - b.x * a.y;
    }
    // One winding for all, so overlapping pieces add up instead of
    // cancelling.
    const int turn = twice_area < 0 ? -1 : 1;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        int dir = turn;
        if (b.y < a.y) {
            std::swap(a, b);
            dir = -dir;
        }
        edges_.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
    }
}

namespace {

template <class Lanes>
Lanes* union_cells(auto& scratch) {
    if constexpr (std::is_same_v<Lanes, UnionNarrowLanes>)
        return scratch.narrow.data();
    else
        return scratch.wide.data();
}

// The rows from `floor(y0)` to `ceil(y1)`, within [lo, hi).
std::pair<int, int> union_rows(float y0, float y1, int lo, int hi) {
    const auto l = static_cast<float>(lo), h = static_cast<float>(hi);
    return {static_cast<int>(std::clamp(std::floor(y0), l, h)), static_cast<int>(std::clamp(std::ceil(y1), l, h))};
}

}  // namespace

// Each sub-row of the band the edge crosses: its winding added at the
// first sample at or right of the crossing. A crossing right of every
// sample of the bounds adds nothing (the winding it would end runs on to
// the bounds' edge). The eight crossings of a steep edge fall in a few
// neighbouring sample columns, added a column (eight lanes) at a time; a
// vertical edge's columns are the same in every row.
template <class Lanes>
void UnionRaster::count_crossings(Scratch& scratch, const Shape& shape, const Edge& e, int band0, int band1) const {
    const auto [first, last] = union_rows(e.y0, e.y1, band0, band1);
    if (first >= last) return;
    const PixelBounds bounds = shape.bounds;
    const float lo = static_cast<float>(bounds.x0), hi = static_cast<float>(bounds.x1);
    const int band_width = bounds.x1 - bounds.x0;
    const auto width = static_cast<std::size_t>(band_width);
    const UnionFloats row_y{kSampleRowY[0], kSampleRowY[1], kSampleRowY[2], kSampleRowY[3],
                            kSampleRowY[4], kSampleRowY[5], kSampleRowY[6], kSampleRowY[7]};
    const UnionFloats offset{kSampleRowOffset[0], kSampleRowOffset[1], kSampleRowOffset[2], kSampleRowOffset[3],
                             kSampleRowOffset[4], kSampleRowOffset[5], kSampleRowOffset[6], kSampleRowOffset[7]};
    Lanes* all = union_cells<Lanes>(scratch);
    using Lane = std::remove_cvref_t<decltype(Lanes{}[0])>;
    const Lanes dir = Lanes{} + static_cast<Lane>(e.dir);
    // The first sample column at or right of each lane's x (columns sit at
    // (k + offset) / 4): the value rounded up, which for these values
    // (above -1) is the truncated one, plus one where that fell short.
    const auto columns = [&](const UnionFloats& at, UnionInts& k) {
        UnionFloats x = at >= lo ? at : lo;  // also what a crossing that is not a number counts as
        x = x > hi ? hi : x;
        const UnionFloats v = x * 4 - offset;
        k = __builtin_convertvector(v, UnionInts);
        k -= __builtin_convertvector(k, UnionFloats) < v;
        k -= 4 * bounds.x0;
    };
    const auto add = [&](int y, const UnionInts& k, const UnionInts& reached, int k_min, int k_max) {
        Lanes* row = all + static_cast<std::size_t>(y - band0) * width * 4;
        std::uint64_t* crossed =
            scratch.crossed.data() + static_cast<std::size_t>(y - band0) * static_cast<std::size_t>(shape.words_per_row);
        if (k_max - k_min < 6) {
            for (int c = k_min; c <= k_max; ++c)
                row[static_cast<std::size_t>(c)] += __builtin_convertvector((k == c) & reached, Lanes) & dir;
            for (int px = k_min >> 2; px <= k_max >> 2; ++px)
                crossed[px >> 6] |= std::uint64_t{1} << (px & 63);
            return;
        }
        for (int s = 0; s < 8; ++s) {
            if (!reached[s]) continue;
            const int px = k[s] >> 2;
            row[static_cast<std::size_t>(k[s])][s] += e.dir;
            crossed[px >> 6] |= std::uint64_t{1} << (px & 63);
        }
    };
    // The lowest and highest column of the lanes reached (none: min > max).
    const auto span_of = [](const UnionInts& k, const UnionInts& reached) {
        int k_min = INT32_MAX, k_max = INT32_MIN;
        for (int s = 0; s < 8; ++s) {
            if (!reached[s]) continue;
            k_min = std::min(k_min, k[s]);
            k_max = std::max(k_max, k[s]);
        }
        return std::pair{k_min, k_max};
    };
    if (e.dxdy == 0) {
        UnionInts k;
        columns(e.x0 + UnionFloats{}, k);
        const UnionInts inside = (k >> 2) < band_width;
        const auto [k_min, k_max] = span_of(k, inside);
        if (k_min > k_max) return;
        for (int y = first; y < last; ++y) {
            const UnionFloats yy = static_cast<float>(y) + row_y;
            add(y, k, (yy >= e.y0) & (yy < e.y1) & inside, k_min, k_max);
        }
        return;
    }
    for (int y = first; y < last; ++y) {
        // The eight sub-rows side by side, each lane as the one-by-one
        // arithmetic would have it.
        const UnionFloats yy = static_cast<float>(y) + row_y;
        UnionInts k;
        columns(e.x0 + (yy - e.y0) * e.dxdy, k);
        const UnionInts reached = (yy >= e.y0) & (yy < e.y1) & ((k >> 2) < band_width);
        const auto [k_min, k_max] = span_of(k, reached);
        if (k_min <= k_max) add(y, k, reached, k_min, k_max);
    }
}

void UnionRaster::blend_run(const Shape& shape, std::uint32_t* row, int x0, int x1, int samples) {
    const std::uint32_t shade = shape.shade[samples], keep = shape.keep[samples];
    if (keep == 0) {
        std::fill(row + x0, row + x1, shade);
        return;
    }
    // Four pixels at a time, each channel as coverage_over computes it.
    typedef std::uint8_t Bytes __attribute__((vector_size(16)));
    typedef std::uint16_t Words __attribute__((vector_size(32)));
    const Bytes src_bytes = std::bit_cast<Bytes>(std::array{shade, shade, shade, shade});
    const Words src = __builtin_convertvector(src_bytes, Words);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        Bytes dst_bytes;
        std::memcpy(&dst_bytes, row + x, sizeof dst_bytes);
        const Words t = __builtin_convertvector(dst_bytes, Words) * static_cast<std::uint16_t>(keep) + 128;
        Words sum = src + ((t + (t >> 8)) >> 8);
        sum = sum > 255 ? Words{} + 255 : sum;
        const Bytes out = __builtin_convertvector(sum, Bytes);
        std::memcpy(row + x, &out, sizeof out);
    }
    for (; x < x1; ++x)
        row[x] = coverage_over(row[x], shade, keep);
}

// Left to right over the pixels edges cross; between two of them every
// pixel has the coverage the windings left, so the run is blended at once.
template <class Lanes>
void UnionRaster::sweep_row(Scratch& scratch, const Shape& shape, int y, int band_row) const {
    const PixelBounds bounds = shape.bounds;
    const int band_width = bounds.x1 - bounds.x0, words_per_row = shape.words_per_row;
    Lanes* row_cells =
        union_cells<Lanes>(scratch) + static_cast<std::size_t>(band_row) * static_cast<std::size_t>(band_width) * 4;
    std::uint64_t* crossed =
        scratch.crossed.data() + static_cast<std::size_t>(band_row) * static_cast<std::size_t>(words_per_row);
    std::uint32_t* row =
        shape.target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.target.stride) + bounds.x0;
    // By reference: a wide vector passed by value changes the ABI with the
    // machine's vector width, which the compilers warn of.
    const auto inside_count = [](const auto& inside) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            n += static_cast<int>(inside[i]);
        return n;
    };
    Lanes winding{};
    int run_from = 0, run_samples = 0;
    for (int w = 0; w < words_per_row; ++w) {
        std::uint64_t bits = crossed[w];
        if (!bits) continue;
        crossed[w] = 0;
        while (bits) {
            const int px = w * 64 + std::countr_zero(bits);
            bits &= bits - 1;
            if (run_samples) blend_run(shape, row, run_from, px, run_samples);
            Lanes* cell = row_cells + static_cast<std::size_t>(px) * 4;
            Lanes inside{};
            for (int c = 0; c < 4; ++c) {
                winding += cell[c];
                cell[c] = Lanes{};
                inside -= (winding != Lanes{});
            }
            if (const int n = inside_count(inside)) row[px] = coverage_over(row[px], shape.shade[n], shape.keep[n]);
            run_from = px + 1;
            run_samples = -4 * inside_count(winding != Lanes{});
        }
    }
    if (run_samples) blend_run(shape, row, run_from, band_width, run_samples);
}

// One shape's rows y0 to y1 of a stripe, in bands of its own height, from
// the edges that reach the stripe.
template <class Lanes>
void UnionRaster::paint_rows(Scratch& scratch, const Shape& shape, std::span<const Entry> entries, int y0,
                             int y1) const {
    // Every cell is left empty after a sweep, so the storage is only grown.
    const int band_width = shape.bounds.x1 - shape.bounds.x0;
    const auto need = static_cast<std::size_t>(shape.band_rows) * static_cast<std::size_t>(band_width) * 4;
    if constexpr (std::is_same_v<Lanes, UnionNarrowLanes>) {
        if (scratch.narrow.size() < need) scratch.narrow.resize(need);
    } else {
        if (scratch.wide.size() < need) scratch.wide.resize(need);
    }
    const auto words = static_cast<std::size_t>(shape.band_rows) * static_cast<std::size_t>(shape.words_per_row);
    if (scratch.crossed.size() < words) scratch.crossed.resize(words, 0);
    for (int band0 = y0; band0 < y1; band0 += shape.band_rows) {
        const int band1 = std::min(band0 + shape.band_rows, y1);
        for (const Entry& entry : entries)
            count_crossings<Lanes>(scratch, shape, edges_[entry.edge], band0, band1);
        for (int y = band0; y < band1; ++y)
            sweep_row<Lanes>(scratch, shape, y, y - band0);
    }
}

// A level shape's rows of one stripe: its pieces' levels gathered per row
// (the highest of any piece), then each row's touched pixels blended once,
// a run of neighbouring touched blocks at a time.
void UnionRaster::paint_level_rows(Scratch& scratch, const Shape& shape, std::span<const Entry> entries, int y0,
                                   int y1) const {
    if (y1 <= y0) return;
    const PixelBounds bounds = shape.bounds;
    const int width = bounds.x1 - bounds.x0;
    const auto need = static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(width);
    if (scratch.levels.size() < need) scratch.levels.resize(need, 0);
    const int blocks = (width + kLevelBlockPixels - 1) / kLevelBlockPixels;
    const auto words = static_cast<std::size_t>((blocks + 63) / 64);
    if (scratch.level_blocks.size() < static_cast<std::size_t>(y1 - y0) * words)
        scratch.level_blocks.resize(static_cast<std::size_t>(y1 - y0) * words, 0);
    std::array<int, kUnionStripeRows> row_lo, row_hi;
    row_lo.fill(width);
    row_hi.fill(0);
    for (const Entry& entry : entries) {
        const LevelPiece& piece = pieces_[entry.edge];
        const int first = std::max(y0, piece.row0), last = std::min(y1, piece.row1);
        for (int y = first; y < last; ++y) {
            const auto r = static_cast<std::size_t>(y - y0);
            int lo = width, hi = 0;
            cover_level_row(piece, bounds, y, scratch.levels.data() + r * static_cast<std::size_t>(width), lo, hi);
            if (hi <= lo) continue;
            row_lo[r] = std::min(row_lo[r], lo);
            row_hi[r] = std::max(row_hi[r], hi);
            std::uint64_t* marks = scratch.level_blocks.data() + r * words;
            for (int b = lo / kLevelBlockPixels; b < blocks && b * kLevelBlockPixels < hi; ++b)
                marks[b >> 6] |= std::uint64_t{1} << (b & 63);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const auto r = static_cast<std::size_t>(y - y0);
        if (row_hi[r] <= row_lo[r]) continue;
        std::uint8_t* levels = scratch.levels.data() + r * static_cast<std::size_t>(width);
        std::uint32_t* row =
            shape.target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.target.stride) + bounds.x0;
        // Runs of marked blocks (within the row's touched range), each
        // blended once: between two runs lies a block with no level, so a
        // blend's last four pixels never reach into the next run.
        int run0 = 0, run1 = 0;
        const auto blend_run_of_blocks = [&] {
            const int lo = std::max(row_lo[r], run0 * kLevelBlockPixels);
            const int hi = std::min(row_hi[r], run1 * kLevelBlockPixels);
            if (hi <= lo) return;
            blend_level_row(row, levels, lo, hi, width, shape.color);
            std::fill(levels + lo, levels + hi, std::uint8_t{0});
        };
        std::uint64_t* marks = scratch.level_blocks.data() + r * words;
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t bits = marks[w];
            marks[w] = 0;
            while (bits) {
                const int from = std::countr_zero(bits);
                const int count = std::countr_one(bits >> from);
                bits = count + from >= 64 ? 0 : bits & ~(((std::uint64_t{1} << count) - 1) << from);
                const int b0 = static_cast<int>(w) * 64 + from;
                if (b0 != run1) {
                    blend_run_of_blocks();
                    run0 = b0;
                }
                run1 = b0 + count;
            }
        }
        blend_run_of_blocks();
    }
}

void UnionRaster::paint_stripe(Scratch& scratch, std::size_t stripe) {
    const std::size_t end = stripe_start_[stripe + 1];
    const int y0 = static_cast<int>(stripe) * kUnionStripeRows, y1 = y0 + kUnionStripeRows;
    for (std::size_t i = stripe_start_[stripe]; i < end;) {
        const std::uint32_t s = entries_[i].shape;
        std::size_t j = i;
        while (j < end && entries_[j].shape == s)
            ++j;
        const Shape& shape = shapes_[s];
        const std::span<const Entry> entries(entries_.data() + i, j - i);
        const int r0 = std::max(y0, shape.row0), r1 = std::min(y1, shape.row1);
        if (shape.levels)
            paint_level_rows(scratch, shape, entries, r0, r1);
        else if (shape.narrow)
            paint_rows<UnionNarrowLanes>(scratch, shape, entries, r0, r1);
        else
            paint_rows<UnionWideLanes>(scratch, shape, entries, r0, r1);
        i = j;
    }
}

namespace {

PixelBounds union_bounds_within(RasterTarget target, PixelBounds b) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, target.width), std::min(b.y1, target.height)};
}

}  // namespace

UnionRaster::Shape& UnionRaster::new_shape(RasterTarget target, PixelBounds bounds, std::size_t first, std::size_t last,
                                           int row0, int row1) {
    Shape& shape = shapes_.emplace_back();
    shape.target = target;
    shape.bounds = bounds;
    shape.edge0 = first;
    shape.edge1 = last;
    shape.row0 = row0;
    shape.row1 = row1;
    return shape;
}

void UnionRaster::queue(RasterTarget target, PixelBounds bounds, Color color) {
    bounds = union_bounds_within(target, bounds);
    const std::size_t edge0 = shape_edges_, edge1 = edges_.size();
    const auto drop = [&] { edges_.resize(shape_edges_); };
    if (edge0 == edge1 || bounds.empty() || color.a == 0) return drop();
    float y_top = edges_[edge0].y0, y_bottom = edges_[edge0].y1;
    for (std::size_t i = edge0; i < edge1; ++i) {
        y_top = std::min(y_top, edges_[i].y0);
        y_bottom = std::max(y_bottom, edges_[i].y1);
    }
    const auto [row0, row1] = union_rows(y_top, y_bottom, bounds.y0, bounds.y1);
    if (row0 >= row1) return drop();
    if (color != shaded_) {
        shaded_ = color;
        coverage_shades(color, shaded_shade_, shaded_keep_);
    }
    Shape& shape = new_shape(target, bounds, edge0, edge1, row0, row1);
    const int width = bounds.x1 - bounds.x0;
    shape.words_per_row = (width + 63) / 64;
    shape.band_rows = std::clamp(kUnionBandPixels / width, 1, kUnionBandMaxRows);
    // A sample's winding is at most the count of edges: 16-bit lanes hold
    // it for all but shapes of more than 32,767 edges.
    shape.narrow = edge1 - edge0 <= 32767;
    shape.levels = false;
    std::copy(std::begin(shaded_shade_), std::end(shaded_shade_), shape.shade);
    std::copy(std::begin(shaded_keep_), std::end(shaded_keep_), shape.keep);
    const auto top = static_cast<float>(row0), bottom = static_cast<float>(row1);
    for (std::size_t i = edge0; i < edge1; ++i)
        crossings_ += 8 * std::max(0.0F, std::min(edges_[i].y1, bottom) - std::max(edges_[i].y0, top));
    rows_ = std::max(rows_, row1);
    shape_edges_ = edge1;
}

void UnionRaster::queue_levels(RasterTarget target, PixelBounds bounds, Color color) {
    bounds = union_bounds_within(target, bounds);
    const std::size_t first = shape_pieces_, last = pieces_.size();
    if (first == last || bounds.empty() || color.a == 0) {
        pieces_.resize(shape_pieces_);
        return;
    }
    int row0 = bounds.y1, row1 = bounds.y0;
    double pixels = 0;
    for (std::size_t i = first; i < last; ++i) {
        row0 = std::min(row0, std::max(pieces_[i].row0, bounds.y0));
        row1 = std::max(row1, std::min(pieces_[i].row1, bounds.y1));
        pixels += level_piece_pixels(pieces_[i]);
    }
    if (row0 >= row1) {
        pieces_.resize(shape_pieces_);
        return;
    }
    Shape& shape = new_shape(target, bounds, first, last, row0, row1);
    shape.levels = true;
    shape.color = color;
    // A pixel's distance costs about what a few crossings do.
    crossings_ += 4 * pixels;
    rows_ = std::max(rows_, row1);
    shape_pieces_ = last;
}

void UnionRaster::flush() {
    if (shapes_.empty()) return;
    // Each edge listed in every stripe of rows it reaches, the stripes'
    // lists in the order of the shapes.
    const auto stripes = static_cast<std::size_t>((rows_ + kUnionStripeRows - 1) / kUnionStripeRows);
    stripe_start_.assign(stripes + 2, 0);
    const auto each_stripe = [&](auto&& f) {
        for (std::size_t s = 0; s < shapes_.size(); ++s) {
            const Shape& shape = shapes_[s];
            if (shape.levels) {
                for (std::size_t i = shape.edge0; i < shape.edge1; ++i) {
                    const int first = std::max(pieces_[i].row0, shape.row0), last = std::min(pieces_[i].row1, shape.row1);
                    if (first >= last) continue;
                    for (int stripe = first / kUnionStripeRows; stripe * kUnionStripeRows < last; ++stripe)
                        f(static_cast<std::size_t>(stripe),
                          Entry{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(i)});
                }
                continue;
            }
            for (std::size_t i = shape.edge0; i < shape.edge1; ++i) {
                const auto [first, last] = union_rows(edges_[i].y0, edges_[i].y1, shape.row0, shape.row1);
                if (first >= last) continue;
                for (int stripe = first / kUnionStripeRows; stripe * kUnionStripeRows < last; ++stripe)
                    f(static_cast<std::size_t>(stripe), Entry{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(i)});
            }
        }
    };
    each_stripe([&](std::size_t stripe, Entry) { ++stripe_start_[stripe + 2]; });
    for (std::size_t s = 2; s < stripe_start_.size(); ++s)
        stripe_start_[s] += stripe_start_[s - 1];
    entries_.resize(stripe_start_.back());
    // stripe_start_[s + 1] is where the next entry of stripe s goes; when
    // all are placed it is where stripe s ends.
    each_stripe([&](std::size_t stripe, Entry entry) { entries_[stripe_start_[stripe + 1]++] = entry; });
    // Stripes share no pixels, so many crossings are walked by several
    // workers at once, each taking the next stripe left.
    const int shares =
        crossings_ < kUnionCrossingsPerShare
            ? 1
            : static_cast<int>(std::min<double>(painting_threads(), crossings_ / kUnionCrossingsPerShare));
    if (scratch_.size() < static_cast<std::size_t>(shares)) scratch_.resize(static_cast<std::size_t>(shares));
    std::atomic<std::size_t> next{0};
    share_painting(shares, [&](int share) {
        Scratch& scratch = scratch_[static_cast<std::size_t>(share)];
        for (std::size_t stripe = next++; stripe < stripes; stripe = next++)
            paint_stripe(scratch, stripe);
    });
    // Edges added since the last queued shape stay for the next one.
    edges_.erase(edges_.begin(), edges_.begin() + static_cast<std::ptrdiff_t>(shape_edges_));
    shape_edges_ = 0;
    pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(shape_pieces_));
    shape_pieces_ = 0;
    shapes_.clear();
    crossings_ = 0;
    rows_ = 0;
}

}  // namespace ui_toolkit::qt
