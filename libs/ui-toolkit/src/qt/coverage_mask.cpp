#include "qt/coverage_mask.hpp"


namespace ui_toolkit::qt {
namespace {

constexpr int kTileSide = 16;
constexpr int kTilePixels = kTileSide * kTileSide;

// x * a / 255, rounded, for bytes.
std::uint32_t mask_mul255(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Without a popcount instruction assumed, std::popcount is a library call.
int mask_popcount(SampleBits v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

}  // namespace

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
    tiles_w_ = (bounds.x1 - bounds.x0 + kTileSide - 1) / kTileSide;
    const int tiles_h = (bounds.y1 - bounds.y0 + kTileSide - 1) / kTileSide;
    tile_of_.assign(static_cast<std::size_t>(tiles_w_) * static_cast<std::size_t>(tiles_h), -1);
}

void CoverageMask::cover(int x, int y, SampleBits bits) {
    const int lx = x - bounds_.x0, ly = y - bounds_.y0;
    const auto tile = static_cast<std::size_t>((ly / kTileSide) * tiles_w_ + lx / kTileSide);
    std::int32_t slot = tile_of_[tile];
    if (slot < 0) {
        slot = static_cast<std::int32_t>(touched_.size());
        tile_of_[tile] = slot;
        touched_.push_back(static_cast<std::int32_t>(tile));
        const std::size_t need = touched_.size() * kTilePixels;
        if (pool_.size() < need) pool_.resize(need, 0);
    }
    const auto at = static_cast<std::uint32_t>(static_cast<std::size_t>(slot) * kTilePixels +
                                               static_cast<std::size_t>(ly % kTileSide) * kTileSide +
                                               static_cast<std::size_t>(lx % kTileSide));
    SampleBits& held = pool_[at];
    if (!held) covered_.push_back({at, x, y});
    held |= bits;
}

SampleBits CoverageMask::held(int x, int y) const {
    const int lx = x - bounds_.x0, ly = y - bounds_.y0;
    const std::int32_t slot = tile_of_[static_cast<std::size_t>((ly / kTileSide) * tiles_w_ + lx / kTileSide)];
    if (slot < 0) return 0;
    return pool_[static_cast<std::size_t>(slot) * kTilePixels + static_cast<std::size_t>(ly % kTileSide) * kTileSide +
                 static_cast<std::size_t>(lx % kTileSide)];
}

void CoverageMask::cover_level(int x, int y, std::uint8_t level) {
    if (level == 0 || x < bounds_.x0 || y < bounds_.y0 || x >= bounds_.x1 || y >= bounds_.y1) return;
    const int lx = x - bounds_.x0, ly = y - bounds_.y0;
    const auto tile = static_cast<std::size_t>((ly / kTileSide) * tiles_w_ + lx / kTileSide);
    std::int32_t slot = tile_of_[tile];
    if (slot < 0) {
        slot = static_cast<std::int32_t>(touched_.size());
        tile_of_[tile] = slot;
        touched_.push_back(static_cast<std::int32_t>(tile));
        const std::size_t need = touched_.size() * kTilePixels;
        if (pool_.size() < need) pool_.resize(need, 0);
    }
    const auto at = static_cast<std::uint32_t>(static_cast<std::size_t>(slot) * kTilePixels +
                                               static_cast<std::size_t>(ly % kTileSide) * kTileSide +
                                               static_cast<std::size_t>(lx % kTileSide));
    SampleBits& held = pool_[at];
    if (!held) covered_.push_back({at, x, y});
    held = std::max<SampleBits>(held, level);
}

void CoverageMask::composite_levels(RasterTarget target, Color color) {
    for (const Covered& c : covered_) {
        SampleBits& level = pool_[c.sample_at];
        const std::uint32_t cover = level;
        level = 0;
        if (c.x >= target.width || c.y >= target.height) continue;
        std::uint32_t& dst = target.pixels[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(target.stride) +
                                           static_cast<std::size_t>(c.x)];
        const std::uint32_t a = mask_mul255(color.a, cover);
        const std::uint32_t k = 255 - a;
        const std::uint32_t s = a << 24 | mask_mul255(color.r, cover) << 16 | mask_mul255(color.g, cover) << 8 |
                                mask_mul255(color.b, cover);
        std::uint32_t out = 0;
        for (int ch = 0; ch < 32; ch += 8)
            out |= std::min<std::uint32_t>(255, ((s >> ch) & 0xff) + mask_mul255((dst >> ch) & 0xff, k)) << ch;
        dst = out;
    }
    covered_.clear();
    for (std::int32_t tile : touched_)
        tile_of_[static_cast<std::size_t>(tile)] = -1;
    touched_.clear();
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
    for (int n = 0; n <= kSamplesPerPixel; ++n) {
        const auto cover = static_cast<std::uint32_t>((n * 255 + kSamplesPerPixel / 2) / kSamplesPerPixel);
        const std::uint32_t a = mask_mul255(color.a, cover), r = mask_mul255(color.r, cover),
                            g = mask_mul255(color.g, cover), b = mask_mul255(color.b, cover);
        shade[n] = a << 24 | r << 16 | g << 8 | b;
        keep[n] = 255 - a;
    }
    for (const Covered& c : covered_) {
        SampleBits& m = pool_[c.sample_at];
        const int n = mask_popcount(m);
        m = 0;
        if (c.x >= target.width || c.y >= target.height) continue;
        std::uint32_t& dst = target.pixels[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(target.stride) +
                                           static_cast<std::size_t>(c.x)];
        const std::uint32_t k = keep[n];
        if (k == 0) {
            dst = shade[n];
            continue;
        }
        const std::uint32_t s = shade[n];
        std::uint32_t out = 0;
        for (int ch = 0; ch < 32; ch += 8)
            out |= std::min<std::uint32_t>(255, ((s >> ch) & 0xff) + mask_mul255((dst >> ch) & 0xff, k)) << ch;
        dst = out;
    }
    covered_.clear();
    for (std::int32_t tile : touched_)
        tile_of_[static_cast<std::size_t>(tile)] = -1;
    touched_.clear();
}

}  // namespace ui_toolkit::qt
