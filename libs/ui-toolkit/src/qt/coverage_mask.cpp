/*
 * Gathers convex polygons as sample bits per pixel, then blends their union over the target in one
 * colour. A use starts with begin, which lays a grid of tiles over the bounds; add then ORs bits
 * into tiles taken from one pool, and composite blends what was gathered and empties the mask. The
 * pool keeps its memory between uses and a tile is handed out again without being cleared, so
 * emptying the mask has to zero each pixel that was in use.
 */
#include "qt/coverage_mask.hpp"

namespace ui_toolkit::qt {
namespace {

constexpr int kTileSide = 16;
constexpr int kTilePixels = kTileSide * kTileSide;

}  // namespace

void coverage_shades(Color color, std::uint32_t (&shade)[kSamplesPerPixel + 1],
                     std::uint32_t (&keep)[kSamplesPerPixel + 1]) {
    for (int n = 0; n <= kSamplesPerPixel; ++n) {
        // Rounded to the nearest byte: 16 of 32 samples give (4080 + 16) / 32 = 128, and all 32
        // give 255.
        const auto cover = static_cast<std::uint32_t>((n * 255 + kSamplesPerPixel / 2) / kSamplesPerPixel);
        const std::uint32_t a = coverage_mul255(color.a, cover);
        shade[n] = a << 24 | coverage_mul255(color.r, cover) << 16 | coverage_mul255(color.g, cover) << 8 |
                   coverage_mul255(color.b, cover);
        keep[n] = 255 - a;
    }
}

void CoverageMask::begin(PixelBounds bounds) {
    // A mask left without being painted hands its tiles back empty.
    for (const Covered& c : covered_)
        pool_[c.sample_at] = 0;
    covered_.clear();
    for (std::int32_t t : touched_)
        tile_of_[static_cast<std::size_t>(t)] = -1;
    touched_.clear();
    bounds_ = bounds;
    if (bounds.empty()) {
        tiles_w_ = 0;
        tile_of_.clear();
        return;
    }
    // Rounded up, so bounds 17 pixels wide get two tiles.
    tiles_w_ = (bounds.x1 - bounds.x0 + kTileSide - 1) / kTileSide;
    const int tiles_h = (bounds.y1 - bounds.y0 + kTileSide - 1) / kTileSide;
    tile_of_.assign(static_cast<std::size_t>(tiles_w_) * static_cast<std::size_t>(tiles_h), -1);
}

SampleBits& CoverageMask::slot(int x, int y) {
    const int lx = x - bounds_.x0, ly = y - bounds_.y0;
    const auto tile = static_cast<std::size_t>((ly / kTileSide) * tiles_w_ + lx / kTileSide);
    std::int32_t slot = tile_of_[tile];
    if (slot < 0) {
        // Slots are numbered in the order tiles are touched, and slot n owns the pool's entries
        // from n * 256 on.
        slot = static_cast<std::int32_t>(touched_.size());
        tile_of_[tile] = slot;
        touched_.push_back(static_cast<std::int32_t>(tile));
        const std::size_t need = touched_.size() * kTilePixels;
        // Growing may move the pool, so a reference returned earlier does not outlive the next
        // call.
        if (pool_.size() < need) pool_.resize(need, 0);
    }
    const auto at = static_cast<std::size_t>(slot) * kTilePixels + static_cast<std::size_t>(ly % kTileSide) * kTileSide +
                    static_cast<std::size_t>(lx % kTileSide);
    SampleBits& held = pool_[at];
    // Zero means the pixel is not listed yet. The caller must then set at least one bit, or the
    // next call would list the pixel twice and it would be blended twice.
    if (!held) covered_.push_back({static_cast<std::uint32_t>(at), x, y});
    return held;
}

void CoverageMask::cover(int x, int y, SampleBits bits) {
    slot(x, y) |= bits;
}

SampleBits CoverageMask::held(int x, int y) const {
    // There is no range check here: the pixel must lie inside the bounds, as those from
    // for_each_covered do.
    const int lx = x - bounds_.x0, ly = y - bounds_.y0;
    const std::int32_t slot = tile_of_[static_cast<std::size_t>((ly / kTileSide) * tiles_w_ + lx / kTileSide)];
    if (slot < 0) return 0;
    return pool_[static_cast<std::size_t>(slot) * kTilePixels + static_cast<std::size_t>(ly % kTileSide) * kTileSide +
                 static_cast<std::size_t>(lx % kTileSide)];
}

void CoverageMask::add(std::span<const Vec2> polygon) {
    for_each_covered(polygon, bounds_, [this](int x, int y, SampleBits bits) { cover(x, y, bits); });
}

bool CoverageMask::overlaps(std::span<const Vec2> polygon) {
    if (touched_.empty()) return false;
    bool hit = false;
    for_each_covered(polygon, bounds_, [&](int x, int y, SampleBits bits) { hit |= (held(x, y) & bits) != 0; });
    return hit;
}

void CoverageMask::composite(RasterTarget target, Color color) {
    // The colour at each share of the samples, and what it leaves of the
    // pixel under it.
    std::uint32_t shade[kSamplesPerPixel + 1];
    std::uint32_t keep[kSamplesPerPixel + 1];
    coverage_shades(color, shade, keep);
    for (const Covered& c : covered_) {
        SampleBits& m = pool_[c.sample_at];
        const int n = coverage_popcount(m);
        // Cleared before the size test below, so pixels beyond the target leave no bits behind for
        // the tile's next use.
        m = 0;
        if (c.x >= target.width || c.y >= target.height) continue;
        std::uint32_t& dst = target.pixels[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(target.stride) +
                                           static_cast<std::size_t>(c.x)];
        dst = coverage_over(dst, shade[n], keep[n]);
    }
    covered_.clear();
    for (std::int32_t tile : touched_)
        tile_of_[static_cast<std::size_t>(tile)] = -1;
    touched_.clear();
}

}  // namespace ui_toolkit::qt
