#include "qt/union_raster.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace ui_toolkit::qt {
namespace {

// Pixels per band of rows: the band's windings (64 or 128 bytes a pixel)
// stay within the processor's nearer caches.
constexpr int kUnionBandPixels = 8192;
constexpr int kUnionBandMaxRows = 16;

// Below this many crossings a shape is walked by one worker: handing it
// over would cost more than it saves.
constexpr double kUnionCrossingsPerShare = 30000;

// A few threads that walk shares of a shape's bands with the painting
// thread. One shape at a time: a second painting thread that finds them
// busy walks its shape alone.
class UnionWorkers {
public:
    UnionWorkers() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::clamp(cores, 1U, 4U) - 1;
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~UnionWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // (the threads are joined as the vector goes)
    }
    UnionWorkers(const UnionWorkers&) = delete;
    UnionWorkers& operator=(const UnionWorkers&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }

    // Calls `job(share)` for every share from 0 to `shares` - 1, the
    // painting thread taking share 0, and returns when all are done.
    void run(int shares, const std::function<void(int)>& job) {
        std::unique_lock busy(running_, std::try_to_lock);
        if (shares <= 1 || threads_.empty() || !busy.owns_lock()) {
            for (int i = 0; i < shares; ++i)
                job(i);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            next_share_ = 1;
            shares_ = shares;
            left_ = shares - 1;
            ++round_;
        }
        wake_.notify_all();
        job(0);
        // Shares no worker has taken yet are walked here too.
        for (;;) {
            int share = 0;
            {
                std::lock_guard lock(mutex_);
                if (next_share_ >= shares_) break;
                share = next_share_++;
            }
            job(share);
            std::lock_guard lock(mutex_);
            --left_;
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return left_ == 0; });
        job_ = nullptr;
    }

private:
    void work() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (round_ != seen && next_share_ < shares_); });
            if (stopping_) return;
            seen = round_;
            while (next_share_ < shares_) {
                const int share = next_share_++;
                const std::function<void(int)>* job = job_;
                lock.unlock();
                (*job)(share);
                lock.lock();
                if (--left_ == 0) done_.notify_one();
            }
        }
    }

    std::mutex running_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int next_share_ = 0, shares_ = 0, left_ = 0;
    std::uint64_t round_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> threads_;
};

UnionWorkers& union_workers() {
    static UnionWorkers workers;
    return workers;
}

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

}  // namespace

// Each sub-row of the band the edge crosses: its winding added at the
// first sample at or right of the crossing. A crossing right of every
// sample of the bounds adds nothing (the winding it would end runs on to
// the bounds' edge).
template <class Lanes>
void UnionRaster::count_crossings(Scratch& scratch, const Edge& e, PixelBounds bounds, int band0, int band1) const {
    const auto first = static_cast<int>(std::clamp(std::floor(e.y0), static_cast<float>(band0), static_cast<float>(band1)));
    const auto last = static_cast<int>(std::clamp(std::ceil(e.y1), static_cast<float>(band0), static_cast<float>(band1)));
    const float lo = static_cast<float>(bounds.x0), hi = static_cast<float>(bounds.x1);
    const auto width = static_cast<std::size_t>(band_width_);
    const UnionFloats row_y{kSampleRowY[0], kSampleRowY[1], kSampleRowY[2], kSampleRowY[3],
                            kSampleRowY[4], kSampleRowY[5], kSampleRowY[6], kSampleRowY[7]};
    const UnionFloats offset{kSampleRowOffset[0], kSampleRowOffset[1], kSampleRowOffset[2], kSampleRowOffset[3],
                             kSampleRowOffset[4], kSampleRowOffset[5], kSampleRowOffset[6], kSampleRowOffset[7]};
    Lanes* all = union_cells<Lanes>(scratch);
    for (int y = first; y < last; ++y) {
        // The eight sub-rows side by side, each lane as the one-by-one
        // arithmetic would have it.
        const UnionFloats yy = static_cast<float>(y) + row_y;
        UnionFloats x = e.x0 + (yy - e.y0) * e.dxdy;
        x = x >= lo ? x : lo;  // also what a crossing that is not a number counts as
        x = x > hi ? hi : x;
        // The first sample column at or right of x (columns sit at
        // (k + offset) / 4): the value rounded up, which for these values
        // (above -1) is the truncated one, plus one where that fell short.
        const UnionFloats v = x * 4 - offset;
        UnionInts k = __builtin_convertvector(v, UnionInts);
        k -= __builtin_convertvector(k, UnionFloats) < v;
        k -= 4 * bounds.x0;
        const UnionInts reached = (yy >= e.y0) & (yy < e.y1) & ((k >> 2) < band_width_);
        Lanes* row = all + static_cast<std::size_t>(y - band0) * width * 4;
        std::uint64_t* crossed =
            scratch.crossed.data() + static_cast<std::size_t>(y - band0) * static_cast<std::size_t>(words_per_row_);
        for (int s = 0; s < 8; ++s) {
            if (!reached[s]) continue;
            const int px = k[s] >> 2;
            row[static_cast<std::size_t>(k[s])][s] += e.dir;
            crossed[px >> 6] |= std::uint64_t{1} << (px & 63);
        }
    }
}

void UnionRaster::blend_run(std::uint32_t* row, int x0, int x1, int samples) const {
    const std::uint32_t shade = shade_[samples], keep = keep_[samples];
    if (keep == 0) {
        std::fill(row + x0, row + x1, shade);
        return;
    }
    for (int x = x0; x < x1; ++x)
        row[x] = coverage_over(row[x], shade, keep);
}

// Left to right over the pixels edges cross; between two of them every
// pixel has the coverage the windings left, so the run is blended at once.
template <class Lanes>
void UnionRaster::sweep_row(Scratch& scratch, RasterTarget target, PixelBounds bounds, int y, int band_row) const {
    Lanes* row_cells =
        union_cells<Lanes>(scratch) + static_cast<std::size_t>(band_row) * static_cast<std::size_t>(band_width_) * 4;
    std::uint64_t* crossed =
        scratch.crossed.data() + static_cast<std::size_t>(band_row) * static_cast<std::size_t>(words_per_row_);
    std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.stride) + bounds.x0;
    const auto inside_count = [](Lanes inside) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            n += static_cast<int>(inside[i]);
        return n;
    };
    Lanes winding{};
    int run_from = 0, run_samples = 0;
    for (int w = 0; w < words_per_row_; ++w) {
        std::uint64_t bits = crossed[w];
        if (!bits) continue;
        crossed[w] = 0;
        while (bits) {
            const int px = w * 64 + std::countr_zero(bits);
            bits &= bits - 1;
            if (run_samples) blend_run(row, run_from, px, run_samples);
            Lanes* cell = row_cells + static_cast<std::size_t>(px) * 4;
            Lanes inside{};
            for (int c = 0; c < 4; ++c) {
                winding += cell[c];
                cell[c] = Lanes{};
                inside -= (winding != Lanes{});
            }
            if (const int n = inside_count(inside)) row[px] = coverage_over(row[px], shade_[n], keep_[n]);
            run_from = px + 1;
            run_samples = -4 * inside_count(winding != Lanes{});
        }
    }
    if (run_samples) blend_run(row, run_from, band_width_, run_samples);
}

template <class Lanes>
void UnionRaster::paint_share(Scratch& scratch, RasterTarget target, PixelBounds bounds, int row0, int row1, int share,
                              int shares) {
    // Every cell is left empty after a paint, so the storage is only grown.
    const auto need = static_cast<std::size_t>(band_rows_) * static_cast<std::size_t>(band_width_) * 4;
    if constexpr (std::is_same_v<Lanes, UnionNarrowLanes>) {
        if (scratch.narrow.size() < need) scratch.narrow.resize(need);
    } else {
        if (scratch.wide.size() < need) scratch.wide.resize(need);
    }
    const auto words = static_cast<std::size_t>(band_rows_) * static_cast<std::size_t>(words_per_row_);
    if (scratch.crossed.size() < words) scratch.crossed.resize(words, 0);
    std::vector<std::uint32_t>& active = scratch.active;
    active.clear();
    std::size_t next = 0;
    int band = 0;
    for (int band0 = row0; band0 < row1; band0 += band_rows_, ++band) {
        if (band % shares != share) continue;
        const int band1 = std::min(band0 + band_rows_, row1);
        while (next < edges_.size() && edges_[next].y0 < static_cast<float>(band1))
            active.push_back(static_cast<std::uint32_t>(next++));
        std::size_t kept = 0;
        for (const std::uint32_t i : active) {
            const Edge& e = edges_[i];
            if (e.y1 <= static_cast<float>(band0)) continue;
            active[kept++] = i;
            count_crossings<Lanes>(scratch, e, bounds, band0, band1);
        }
        active.resize(kept);
        for (int y = band0; y < band1; ++y)
            sweep_row<Lanes>(scratch, target, bounds, y, y - band0);
    }
}

void UnionRaster::paint(RasterTarget target, PixelBounds bounds, Color color) {
    bounds.x0 = std::max(bounds.x0, 0);
    bounds.y0 = std::max(bounds.y0, 0);
    bounds.x1 = std::min(bounds.x1, target.width);
    bounds.y1 = std::min(bounds.y1, target.height);
    if (edges_.empty() || bounds.empty() || color.a == 0) {
        edges_.clear();
        return;
    }
    if (color != shaded_) {
        shaded_ = color;
        coverage_shades(color, shade_, keep_);
    }
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    float y_top = edges_.front().y0, y_bottom = edges_.front().y1;
    for (const Edge& e : edges_)
        y_bottom = std::max(y_bottom, e.y1);
    const int row0 = static_cast<int>(std::floor(std::clamp(y_top, static_cast<float>(bounds.y0), static_cast<float>(bounds.y1))));
    const int row1 = static_cast<int>(std::ceil(std::clamp(y_bottom, static_cast<float>(bounds.y0), static_cast<float>(bounds.y1))));
    band_width_ = bounds.x1 - bounds.x0;
    words_per_row_ = (band_width_ + 63) / 64;
    band_rows_ = std::clamp(kUnionBandPixels / band_width_, 1, kUnionBandMaxRows);
    // Bands share no pixels, so a shape with many crossings is walked by
    // several workers at once, each over every so many bands.
    double crossings = 0;
    for (const Edge& e : edges_)
        crossings += std::max(0.0F, std::min(e.y1, static_cast<float>(row1)) - std::max(e.y0, static_cast<float>(row0)));
    crossings *= 8;
    const int shares =
        crossings < kUnionCrossingsPerShare
            ? 1
            : static_cast<int>(std::min<double>(union_workers().size() + 1, crossings / kUnionCrossingsPerShare));
    if (scratch_.size() < static_cast<std::size_t>(shares)) scratch_.resize(static_cast<std::size_t>(shares));
    // A sample's winding is at most the count of edges: 16-bit lanes hold
    // it for all but shapes of more than 32,767 edges.
    const bool narrow = edges_.size() <= 32767;
    union_workers().run(shares, [&](int share) {
        Scratch& scratch = scratch_[static_cast<std::size_t>(share)];
        if (narrow)
            paint_share<UnionNarrowLanes>(scratch, target, bounds, row0, row1, share, shares);
        else
            paint_share<UnionWideLanes>(scratch, target, bounds, row0, row1, share, shares);
    });
    edges_.clear();
}

}  // namespace ui_toolkit::qt
