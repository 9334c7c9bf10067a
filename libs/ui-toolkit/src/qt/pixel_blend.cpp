#include "qt/pixel_blend.hpp"

#include <algorithm>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui_toolkit::qt {
namespace {

PixelBounds within_target(RasterTarget target, PixelBounds b) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, target.width), std::min(b.y1, target.height)};
}

#if defined(__SSE2__)
// Eight 16-bit channels times their factors, rounded as `platform_byte_mul`
// rounds (no product or sum leaves 16 bits).
inline __m128i byte_mul_lanes(__m128i channels, __m128i factors) {
    __m128i t = _mm_mullo_epi16(channels, factors);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(0x80)), 8);
}

// Four pixels of `src` over four of `dst`, as `platform_over` blends each.
inline __m128i over4(__m128i dst, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    __m128i keep = _mm_srli_epi32(_mm_xor_si128(src, _mm_set1_epi32(-1)), 24);
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    const __m128i lo = byte_mul_lanes(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(keep, keep));
    const __m128i hi = byte_mul_lanes(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(keep, keep));
    return _mm_add_epi32(src, _mm_packus_epi16(lo, hi));
}
#endif

// One row: `n` pixels of `s` over `d`.
void over_row(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Four opaque pixels are a copy, four clear ones leave the target.
        const int alpha_bits = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, opaque), opaque));
        if (alpha_bits == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sp, _mm_setzero_si128())) == 0xffff) continue;
        __m128i* at = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(at, over4(_mm_loadu_si128(at), sp));
    }
#endif
    for (; i < n; ++i)
        d[i] = platform_over(d[i], s[i]);
}

// One row: `n` pixels of one colour over `d`.
void solid_row(std::uint32_t* d, std::uint32_t color, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i sp = _mm_set1_epi32(static_cast<int>(color));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(at, over4(_mm_loadu_si128(at), sp));
    }
#endif
    for (; i < n; ++i)
        d[i] = platform_over(d[i], color);
}

}  // namespace

void blend_image_over(RasterTarget target, PixelBounds clip, int x, int y, PixelSource src) {
    const PixelBounds c = within_target(target, clip);
    const int x0 = std::max(c.x0, x), x1 = std::min(c.x1, x + src.width);
    const int y0 = std::max(c.y0, y), y1 = std::min(c.y1, y + src.height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row)
        over_row(target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride + x0,
                 src.pixels + static_cast<std::ptrdiff_t>(row - y) * src.stride + (x0 - x), x1 - x0);
}

void blend_image_copies(RasterTarget target, std::span<const ImageCopy> copies) {
    long pixels = 0;
    for (const ImageCopy& c : copies)
        pixels += static_cast<long>(c.src.width) * c.src.height;
    const unsigned hardware = std::thread::hardware_concurrency();
    const int threads = pixels < kCopyPixelsForThreads ? 1 : static_cast<int>(std::clamp(hardware, 1U, 4U));
    if (threads == 1) {
        for (const ImageCopy& c : copies)
            blend_image_over(target, c.clip, c.x, c.y, c.src);
        return;
    }
    // Stripes of 32 rows dealt out in turn, so cells spread over the target
    // keep every thread busy.
    const auto band = [&](int k) {
        for (const ImageCopy& c : copies) {
            const int y0 = std::max(c.clip.y0, c.y), y1 = std::min(c.clip.y1, c.y + c.src.height);
            for (int stripe = std::max(y0, 0) >> 5; stripe << 5 < y1; ++stripe) {
                if (stripe % threads != k) continue;
                PixelBounds rows = c.clip;
                rows.y0 = std::max(rows.y0, stripe << 5);
                rows.y1 = std::min(rows.y1, (stripe + 1) << 5);
                blend_image_over(target, rows, c.x, c.y, c.src);
            }
        }
    };
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int k = 1; k < threads; ++k)
        workers.emplace_back(band, k);
    band(0);
}

void blend_solid_over(RasterTarget target, PixelBounds area, std::uint32_t color) {
    const PixelBounds a = within_target(target, area);
    if (a.empty() || color == 0) return;
    for (int row = a.y0; row < a.y1; ++row) {
        std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride + a.x0;
        if (color >= 0xff000000u)
            std::fill(d, d + (a.x1 - a.x0), color);
        else
            solid_row(d, color, a.x1 - a.x0);
    }
}

namespace {

// A pixel's four channels in 16-bit lanes, and back: sums of a few pixels
// times small weights stay within their lanes.
inline std::uint64_t spread_channels(std::uint32_t p) {
    std::uint64_t x = p;
    x = (x | (x << 16)) & 0x0000ffff0000ffffULL;
    return (x | (x << 8)) & 0x00ff00ff00ff00ffULL;
}

inline std::uint32_t gather_channels(std::uint64_t x) {
    x &= 0x00ff00ff00ff00ffULL;
    x = (x | (x >> 8)) & 0x0000ffff0000ffffULL;
    return static_cast<std::uint32_t>(x | (x >> 16));
}

constexpr std::uint64_t kSixteenthsRounding = 0x0008000800080008ULL;

struct DoubledPicture {
    RasterTarget target;
    PixelSource low;
    int low_x = 0, low_y = 0;
    PixelBounds valid;
};

// Target row `y` from `x0` to `x1`. `mixed` gets, per pixel of `low` the row
// needs, its nearer row three times plus its farther one, in 16-bit lanes.
void doubled_row(const DoubledPicture& job, int y, int x0, int x1, std::vector<std::uint64_t>& mixed) {
    const PixelBounds& v = job.valid;
    const auto row_of = [&](int g) { return std::clamp(g - job.low_y, v.y0, v.y1 - 1); };
    const auto column_of = [&](int g) { return std::clamp(g - job.low_x, v.x0, v.x1 - 1); };
    const int g = y >> 1;
    const std::uint32_t* near = job.low.pixels + static_cast<std::ptrdiff_t>(row_of(g)) * job.low.stride;
    const std::uint32_t* far =
        job.low.pixels + static_cast<std::ptrdiff_t>(row_of(y & 1 ? g + 1 : g - 1)) * job.low.stride;
    const int c0 = column_of((x0 >> 1) - 1), c1 = column_of(((x1 - 1) >> 1) + 1);
    mixed.resize(static_cast<std::size_t>(c1 - c0 + 1));
    int c = c0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; c + 1 <= c1; c += 2) {
        const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + c)), zero);
        const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + c)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&mixed[static_cast<std::size_t>(c - c0)]),
                         _mm_add_epi16(_mm_add_epi16(n, _mm_add_epi16(n, n)), f));
    }
#endif
    for (; c <= c1; ++c)
        mixed[static_cast<std::size_t>(c - c0)] = 3 * spread_channels(near[c]) + spread_channels(far[c]);
    std::uint32_t* d = job.target.pixels + static_cast<std::ptrdiff_t>(y) * job.target.stride;
    const auto one = [&](int x) {
        const int gx = x >> 1;
        const std::uint64_t nearer = mixed[static_cast<std::size_t>(column_of(gx) - c0)];
        const std::uint64_t farther = mixed[static_cast<std::size_t>(column_of(x & 1 ? gx + 1 : gx - 1) - c0)];
        d[x] = platform_over(d[x], gather_channels((3 * nearer + farther + kSixteenthsRounding) >> 4));
    };
    int x = x0;
    if (x & 1) one(x++);
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i rounding = _mm_set1_epi16(8);
    // Four pixels, two of `low`'s columns, at a time where no neighbour is
    // clamped.
    for (; x + 4 <= x1; x += 4) {
        const int col = (x >> 1) - job.low_x;
        if (col - 1 < v.x0 || col + 2 > v.x1 - 1) {
            for (int k = 0; k < 4; ++k)
                one(x + k);
            continue;
        }
        const std::uint64_t* m = &mixed[static_cast<std::size_t>(col - c0)];
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m - 1));  // col - 1, col
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 1));   // col + 1, col + 2
        const __m128i first = _mm_unpackhi_epi64(before, before);
        const __m128i second = _mm_unpacklo_epi64(after, after);
        const auto weigh = [&](__m128i nearer, __m128i farther) {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(nearer, _mm_add_epi16(nearer, nearer)), farther);
            return _mm_srli_epi16(_mm_add_epi16(sum, rounding), 4);
        };
        const __m128i src = _mm_packus_epi16(weigh(first, _mm_unpacklo_epi64(before, after)),
                                             weigh(second, _mm_unpackhi_epi64(before, after)));
        __m128i* at = reinterpret_cast<__m128i*>(d + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, opaque), opaque)) == 0xffff)
            _mm_storeu_si128(at, src);
        else
            _mm_storeu_si128(at, over4(_mm_loadu_si128(at), src));
    }
#endif
    for (; x < x1; ++x)
        one(x);
}

}  // namespace

void blend_doubled_over(RasterTarget target, PixelBounds area, PixelSource low, int low_x, int low_y,
                        PixelBounds valid) {
    const PixelBounds a = within_target(target, area);
    const PixelBounds v{std::max(valid.x0, 0), std::max(valid.y0, 0), std::min(valid.x1, low.width),
                        std::min(valid.y1, low.height)};
    if (a.empty() || v.empty()) return;
    const DoubledPicture job{target, low, low_x, low_y, v};
    const long pixels = static_cast<long>(a.x1 - a.x0) * (a.y1 - a.y0);
    const unsigned hardware = std::thread::hardware_concurrency();
    const int threads = pixels < kCopyPixelsForThreads ? 1 : static_cast<int>(std::clamp(hardware, 1U, 4U));
    // Stripes of 32 rows dealt out in turn.
    const auto band = [&](int k) {
        std::vector<std::uint64_t> mixed;
        for (int y = a.y0; y < a.y1; ++y)
            if ((y >> 5) % threads == k) doubled_row(job, y, a.x0, a.x1, mixed);
    };
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int k = 1; k < threads; ++k)
        workers.emplace_back(band, k);
    band(0);
}

}  // namespace ui_toolkit::qt
