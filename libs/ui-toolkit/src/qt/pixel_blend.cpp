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

// Threads a large fill or copy is shared out to, asked of the system once:
// glibc reads /sys for every std::thread::hardware_concurrency(), about
// 0.9 ms of a frame that fills and copies the whole window.
int painting_threads() {
    static const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
    return threads;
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
    const int threads = pixels < kCopyPixelsForThreads ? 1 : painting_threads();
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

void fill_row(std::uint32_t* d, std::uint32_t color, int n, bool stream) {
    int i = 0;
#if defined(__SSE2__)
    if (stream) {
        for (; i < n && (reinterpret_cast<std::uintptr_t>(d + i) & 15) != 0; ++i)
            d[i] = color;
        const __m128i c = _mm_set1_epi32(static_cast<int>(color));
        for (; i + 4 <= n; i += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), c);
    }
#endif
    std::fill(d + i, d + n, color);
}

}  // namespace

void fill_opaque_rows(RasterTarget target, PixelBounds area, std::span<const std::uint32_t> colors) {
    const PixelBounds a = within_target(target, area);
    if (a.empty() || colors.empty()) return;
    const long pixels = static_cast<long>(a.x1 - a.x0) * (a.y1 - a.y0);
    const bool stream = pixels >= kStreamFillPixels;
    const int threads = pixels < kCopyPixelsForThreads ? 1 : painting_threads();
    const auto band = [&](int k) {
        const int rows = a.y1 - a.y0;
        const int y0 = a.y0 + rows * k / threads, y1 = a.y0 + rows * (k + 1) / threads;
        for (int row = y0; row < y1; ++row) {
            const std::size_t at = colors.size() == 1 ? 0 : std::min(static_cast<std::size_t>(row - area.y0), colors.size() - 1);
            fill_row(target.pixels + static_cast<std::ptrdiff_t>(row) * target.stride + a.x0, colors[at], a.x1 - a.x0,
                     stream);
        }
#if defined(__SSE2__)
        // Streamed stores are seen by others only after a fence.
        if (stream) _mm_sfence();
#endif
    };
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int k = 1; k < threads; ++k)
        workers.emplace_back(band, k);
    band(0);
}

}  // namespace ui_toolkit::qt
