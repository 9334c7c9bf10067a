#include "qt/thin_stroke.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace ui_toolkit::qt {
namespace {

// The pixel's level raised to the cover's (0 to 1), the touched range
// widened where it got one.
void level_raise(std::uint8_t* levels, int at, float cover, int& lo, int& hi) {
    const auto level = static_cast<std::uint8_t>(cover * 255 + 0.5f);
    if (level == 0) return;
    levels[at] = std::max(levels[at], level);
    lo = std::min(lo, at);
    hi = std::max(hi, at + 1);
}

void cover_segment_row(const LevelPiece& s, PixelBounds bounds, int y, std::uint8_t* levels, int& lo, int& hi) {
    const Vec2 a = s.a, d = s.d, u = s.u;
    const float py = static_cast<float>(y) + 0.5f;
    // The x range within reach of the segment's line on this row.
    float x0 = s.x_min, x1 = s.x_max;
    if (std::abs(u.y) > 1e-6f) {
        // Points on the row at distance `reach` from the line: |(p - a) x u| <= reach.
        const float across = (py - a.y) * u.x;  // (p - a).y * u.x, the part the row fixes
        const float xa = a.x + (across - s.row_reach) / u.y, xb = a.x + (across + s.row_reach) / u.y;
        x0 = std::max(x0, std::min(xa, xb));
        x1 = std::min(x1, std::max(xa, xb));
    }
    const int c0 = std::max(static_cast<int>(std::floor(x0)), bounds.x0);
    const int c1 = std::min(static_cast<int>(std::ceil(x1)), bounds.x1);
    for (int x = c0; x < c1; ++x) {
        const Vec2 p{static_cast<float>(x) + 0.5f - a.x, py - a.y};
        const float t = p.x * u.x + p.y * u.y;
        float dist = std::abs(p.x * u.y - p.y * u.x);
        float along = 1;
        if (t < 0) {
            if (s.flat_a)
                along = std::clamp(0.5f + t, 0.0f, 1.0f);
            else
                dist = std::hypot(p.x, p.y);
        } else if (t > s.len) {
            if (s.flat_b)
                along = std::clamp(0.5f - (t - s.len), 0.0f, 1.0f);
            else
                dist = std::hypot(p.x - d.x, p.y - d.y);
        }
        const float cover = std::clamp(s.half + 0.5f - dist, 0.0f, 1.0f) * along;
        if (cover > 0) level_raise(levels, x - bounds.x0, cover, lo, hi);
    }
}

void cover_disc_row(const LevelPiece& s, PixelBounds bounds, int y, std::uint8_t* levels, int& lo, int& hi) {
    const Vec2 center = s.a;
    const float radius = s.half, most = s.len;
    const int x0 = std::max(static_cast<int>(std::floor(center.x - radius - 1)), bounds.x0);
    const int x1 = std::min(static_cast<int>(std::ceil(center.x + radius + 1)), bounds.x1);
    const float dy = static_cast<float>(y) + 0.5f - center.y;
    for (int x = x0; x < x1; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - center.x;
        const float cover = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, most);
        if (cover > 0) level_raise(levels, x - bounds.x0, cover, lo, hi);
    }
}

}  // namespace

std::optional<LevelPiece> thin_segment_piece(Vec2 a, Vec2 b, float half, bool flat_a, bool flat_b, PixelBounds bounds) {
    const Vec2 d = b - a;
    const float len = std::hypot(d.x, d.y);
    if (!(len > 1e-6f) || !std::isfinite(len)) return std::nullopt;
    LevelPiece s;
    s.a = a;
    s.d = d;
    s.u = d / len;
    s.len = len;
    s.half = half;
    s.flat_a = flat_a;
    s.flat_b = flat_b;
    s.reach = half + 1;
    // A pixel whose middle lies half a pixel or more beyond the edge gets no
    // level; the sixteenth is room for the rounding of the row's range.
    s.row_reach = half + 0.5f + 0.0625f;
    const float y_lo = std::max(std::min(a.y, b.y) - s.reach, static_cast<float>(bounds.y0));
    const float y_hi = std::min(std::max(a.y, b.y) + s.reach, static_cast<float>(bounds.y1));
    if (!(y_hi > y_lo)) return std::nullopt;
    s.row0 = static_cast<int>(std::floor(y_lo));
    s.row1 = static_cast<int>(std::ceil(y_hi));
    s.x_min = std::min(a.x, b.x) - s.reach;
    s.x_max = std::max(a.x, b.x) + s.reach;
    return s;
}

void thin_stroke_pieces(std::span<const Vec2> points, bool closed, float width, PixelBounds bounds,
                        std::vector<LevelPiece>& out) {
    const float half = width / 2;
    const std::size_t n = points.size();
    if (n < 2 || !(half > 0)) return;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
        if (auto piece = thin_segment_piece(a, b, half, !closed && i == 0, !closed && i + 1 == segments, bounds))
            out.push_back(*piece);
    }
}

std::optional<LevelPiece> small_disc_piece(Vec2 center, float radius, PixelBounds bounds) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !(radius > 0) || !std::isfinite(radius))
        return std::nullopt;
    LevelPiece s;
    s.disc = true;
    s.a = center;
    s.half = radius;
    // Below a pixel across, the coverage is the disc's area at most.
    s.len = std::min(1.0f, radius * radius * 3.14159265f);
    s.row0 = std::max(static_cast<int>(std::floor(center.y - radius - 1)), bounds.y0);
    s.row1 = std::min(static_cast<int>(std::ceil(center.y + radius + 1)), bounds.y1);
    if (s.row1 <= s.row0) return std::nullopt;
    return s;
}

void cover_level_row(const LevelPiece& piece, PixelBounds bounds, int y, std::uint8_t* levels, int& lo, int& hi) {
    if (piece.disc)
        cover_disc_row(piece, bounds, y, levels, lo, hi);
    else
        cover_segment_row(piece, bounds, y, levels, lo, hi);
}

void blend_level_row(std::uint32_t* row, const std::uint8_t* levels, int lo, int hi, int width, Color color) {
    // Each channel of each pixel as the shade at its level over the pixel
    // would be: mul255(channel, level), then what that leaves of the pixel
    // under it. Four pixels at a time, their levels each spread over their
    // four channels; groups with no level are skipped.
    typedef std::uint8_t Bytes __attribute__((vector_size(16)));
    typedef std::uint16_t Words __attribute__((vector_size(32)));
    const std::uint32_t packed = std::uint32_t{color.a} << 24 | std::uint32_t{color.r} << 16 |
                                 std::uint32_t{color.g} << 8 | std::uint32_t{color.b};
    const Words channels = __builtin_convertvector(std::bit_cast<Bytes>(std::array{packed, packed, packed, packed}), Words);
    int x = lo;
    // A group may reach past `hi` (its pixels there have no level and stay
    // as they are) while it stays within the row.
    for (; x < hi && x + 4 <= width; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, levels + x, sizeof four);
        if (!four) continue;
        Bytes level_bytes{};
        std::memcpy(&level_bytes, levels + x, 4);
        // __builtin_shufflevector: the one both GCC and Clang (the fuzz build) know.
        const Bytes spread =
            __builtin_shufflevector(level_bytes, level_bytes, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
        const Words ts = channels * __builtin_convertvector(spread, Words) + 128;
        const Words shade = (ts + (ts >> 8)) >> 8;
        const Words alpha =
            __builtin_shufflevector(shade, shade, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        Bytes dst_bytes;
        std::memcpy(&dst_bytes, row + x, sizeof dst_bytes);
        const Words td = __builtin_convertvector(dst_bytes, Words) * (255 - alpha) + 128;
        Words sum = shade + ((td + (td >> 8)) >> 8);
        sum = sum > 255 ? Words{} + 255 : sum;
        const Bytes out = __builtin_convertvector(sum, Bytes);
        std::memcpy(row + x, &out, sizeof out);
    }
    for (; x < hi; ++x) {
        const std::uint32_t cover = levels[x];
        if (!cover) continue;
        const std::uint32_t s = coverage_mul255(color.a, cover) << 24 | coverage_mul255(color.r, cover) << 16 |
                                coverage_mul255(color.g, cover) << 8 | coverage_mul255(color.b, cover);
        row[x] = coverage_over(row[x], s, 255 - (s >> 24));
    }
}

double level_piece_pixels(const LevelPiece& piece) {
    const double rows = piece.row1 - piece.row0;
    if (piece.disc) return rows * rows;
    const double across = std::abs(piece.u.y) > 1e-6f ? 2 * piece.row_reach / std::abs(piece.u.y) + 2 : 1e9;
    return rows * std::min<double>(across, piece.x_max - piece.x_min + 2);
}

}  // namespace ui_toolkit::qt
