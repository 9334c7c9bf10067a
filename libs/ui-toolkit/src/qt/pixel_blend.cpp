#include "qt/pixel_blend.hpp"

#include <algorithm>
#include <vector>

#include "qt/painting_threads.hpp"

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

namespace {

// Rows per stripe of a copies' run, the share one thread takes at a time:
// a stripe of a full screen at 2x (240 KB) stays within a core's cache
// while its held fill is written and its copies blend over it.
constexpr int kCopyStripeRows = 16;

// The rows of `c` it paints: inside its clip, its image and the target.
std::pair<int, int> copy_rows(const RasterTarget& target, const ImageCopy& c) {
    const int y0 = std::max({c.clip.y0, c.y, 0});
    const int y1 = std::min({c.clip.y1, c.y + c.src.height, target.height});
    const bool paints = c.src.width > 0 && std::max({c.clip.x0, c.x, 0}) < std::min({c.clip.x1, c.x + c.src.width, target.width});
    return paints ? std::pair{y0, y1} : std::pair{y0, y0};
}

}  // namespace

void blend_image_copies(RasterTarget target, std::span<const ImageCopy> copies, HeldFill* under) {
    if (under && !under->holds_for(target)) under = nullptr;
    long pixels = 0;
    for (const ImageCopy& c : copies)
        pixels += static_cast<long>(c.src.width) * c.src.height;
    if (pixels < kCopyPixelsForThreads || painting_threads() == 1) {
        for (const ImageCopy& c : copies) {
            const auto [y0, y1] = copy_rows(target, c);
            if (y0 >= y1) continue;
            if (under) under->write_rows_here(y0, y1);
            blend_image_over(target, c.clip, c.x, c.y, c.src);
        }
        return;
    }
    // Each stripe's copies in the order given (a counting sort by stripe),
    // the stripes handed out one at a time, so cells spread unevenly over
    // the target keep every thread busy.
    const int stripes = (target.height + kCopyStripeRows - 1) / kCopyStripeRows;
    std::vector<std::uint32_t> start(static_cast<std::size_t>(stripes) + 2, 0);
    const auto each_stripe = [&](auto&& f) {
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const auto [y0, y1] = copy_rows(target, copies[i]);
            // A copy that paints nothing has no stripe: its first row may lie
            // past the target's last stripe.
            if (y0 >= y1) continue;
            for (int stripe = y0 / kCopyStripeRows; stripe * kCopyStripeRows < y1; ++stripe)
                f(static_cast<std::size_t>(stripe), static_cast<std::uint32_t>(i));
        }
    };
    each_stripe([&](std::size_t stripe, std::uint32_t) { ++start[stripe + 2]; });
    for (std::size_t s = 2; s < start.size(); ++s)
        start[s] += start[s - 1];
    std::vector<std::uint32_t> order(start.back());
    // start[s + 1] is where stripe s's next copy goes; when all are placed
    // it is where stripe s ends.
    each_stripe([&](std::size_t stripe, std::uint32_t i) { order[start[stripe + 1]++] = i; });
    std::vector<int> busy;
    for (int s = 0; s < stripes; ++s)
        if (start[static_cast<std::size_t>(s) + 1] > start[static_cast<std::size_t>(s)]) busy.push_back(s);
    share_painting(static_cast<int>(busy.size()), [&](int share) {
        const int stripe = busy[static_cast<std::size_t>(share)];
        const int row0 = stripe * kCopyStripeRows, row1 = row0 + kCopyStripeRows;
        if (under) under->write_rows_here(row0, row1);
        for (std::uint32_t k = start[static_cast<std::size_t>(stripe)]; k < start[static_cast<std::size_t>(stripe) + 1];
             ++k) {
            const ImageCopy& c = copies[order[k]];
            PixelBounds rows = c.clip;
            rows.y0 = std::max(rows.y0, row0);
            rows.y1 = std::min(rows.y1, row1);
            blend_image_over(target, rows, c.x, c.y, c.src);
        }
    });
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
    share_painting(threads, [&](int k) {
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
    });
}

void HeldFill::hold(RasterTarget target, PixelBounds area, std::span<const std::uint32_t> colors) {
    write_all();
    const PixelBounds a = within_target(target, area);
    if (a.empty() || colors.empty()) return;
    target_ = target;
    area_ = a;
    colors_.clear();
    if (colors.size() == 1) {
        colors_.push_back(colors[0]);
    } else {
        for (int row = a.y0; row < a.y1; ++row)
            colors_.push_back(colors[std::min(static_cast<std::size_t>(row - area.y0), colors.size() - 1)]);
    }
    written_.assign(static_cast<std::size_t>(a.y1 - a.y0), 0);
}

void HeldFill::write_rows_here(int y0, int y1) {
    if (!held()) return;
    y0 = std::max(y0, area_.y0);
    y1 = std::min(y1, area_.y1);
    for (int row = y0; row < y1; ++row) {
        std::uint8_t& done = written_[static_cast<std::size_t>(row - area_.y0)];
        if (done) continue;
        fill_row(target_.pixels + static_cast<std::ptrdiff_t>(row) * target_.stride + area_.x0, color_of(row),
                 area_.x1 - area_.x0, false);
        done = 1;
    }
}

void HeldFill::write_rows(int y0, int y1) {
    if (!held()) return;
    y0 = std::max(y0, area_.y0);
    y1 = std::min(y1, area_.y1);
    // Each run of rows not written yet as one fill.
    for (int row = y0; row < y1;) {
        if (written_[static_cast<std::size_t>(row - area_.y0)]) {
            ++row;
            continue;
        }
        int end = row;
        while (end < y1 && !written_[static_cast<std::size_t>(end - area_.y0)])
            written_[static_cast<std::size_t>(end++ - area_.y0)] = 1;
        const std::span<const std::uint32_t> colors =
            colors_.size() == 1 ? std::span<const std::uint32_t>(colors_)
                                : std::span<const std::uint32_t>(colors_).subspan(static_cast<std::size_t>(row - area_.y0),
                                                                                  static_cast<std::size_t>(end - row));
        fill_opaque_rows(target_, {area_.x0, row, area_.x1, end}, colors);
        row = end;
    }
}

void HeldFill::write_all() {
    if (!held()) return;
    write_rows(area_.y0, area_.y1);
    target_ = {};
}

}  // namespace ui_toolkit::qt
