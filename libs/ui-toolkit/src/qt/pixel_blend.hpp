#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"
#include "qt/mesh_raster.hpp"

namespace ui_toolkit::qt {

// x * a / 255 in each byte of a premultiplied 0xAARRGGBB pixel, rounded as
// the platform's raster painter rounds it, so a blend done here leaves the
// same bytes as the platform's own.
inline std::uint32_t platform_byte_mul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// `src` over `dst`, premultiplied, as the platform blends an image's pixel.
inline std::uint32_t platform_over(std::uint32_t dst, std::uint32_t src) {
    if (src >= 0xff000000u) return src;
    if (src == 0) return dst;
    return src + platform_byte_mul(dst, 255 - (src >> 24));
}

// A premultiplied image's pixels, rows `stride` pixels apart.
struct PixelSource {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Paints `src` with its top left at (x, y) over the target, source over,
// only inside `clip` (pixels of the target). The bytes are those of the
// platform painter's copy of the same image, four pixels at a time.
void blend_image_over(RasterTarget target, PixelBounds clip, int x, int y, PixelSource src);

// One image to paint over the target: `src` with its top left at (x, y),
// inside `clip`.
struct ImageCopy {
    PixelSource src;
    int x = 0, y = 0;
    PixelBounds clip;
};

// Copies of more pixels than this between them are painted by the painting
// threads, each stripe of rows by one.
inline constexpr long kCopyPixelsForThreads = 1L << 18;

class HeldFill;

// Paints the copies over the target in order, as `blend_image_over` each.
// Threads share the rows, not the copies: every pixel sees its copies in
// the order given, so the bytes are the same as one after the other. Where
// `under` holds a fill of this target, each stripe's rows of it are written
// just before the copies over them are blended.
void blend_image_copies(RasterTarget target, std::span<const ImageCopy> copies, HeldFill* under = nullptr);

// Fills `area` (pixels of the target) with one premultiplied colour, source
// over, as the platform painter fills a rectangle on whole pixels.
void blend_solid_over(RasterTarget target, PixelBounds area, std::uint32_t color);

// Opaque fills of more pixels than this are written past the caches (a
// full screen at 2x is four times the largest cache: its lines would only
// push out what the frame paints next).
inline constexpr long kStreamFillPixels = 1L << 20;

// Fills the rows of `area` (pixels of the target) with opaque colours, row
// `y` with `colors[y - area.y0]`, or all with `colors[0]` when it holds one:
// every pixel replaced, the bytes the platform's fill of an opaque
// rectangle or vertical gradient on whole pixels leaves. The platform fills
// on the painting thread alone; a large area here is shared among up to
// four threads by rows.
void fill_opaque_rows(RasterTarget target, PixelBounds area, std::span<const std::uint32_t> colors);

// A large opaque fill (as `fill_opaque_rows`) held back until what is
// painted over it needs its rows: a full screen at 2x is four times the
// largest cache, so a fill written at once goes out to memory and whatever
// blends over it next reads it back from there. The copies blended over a
// held fill write each stripe's rows just before they blend there, while
// those rows are in the nearer caches; anything else must have the rows it
// may reach written first. The rows left are written when it is let go.
class HeldFill {
public:
    HeldFill() = default;
    HeldFill(const HeldFill&) = delete;
    HeldFill& operator=(const HeldFill&) = delete;
    ~HeldFill() { write_all(); }

    // Holds the fill `fill_opaque_rows(target, area, colors)` would write.
    // A fill held before is written first.
    void hold(RasterTarget target, PixelBounds area, std::span<const std::uint32_t> colors);
    bool held() const { return target_.pixels != nullptr; }
    bool holds_for(const RasterTarget& target) const { return held() && target.pixels == target_.pixels; }
    // Writes the rows from `y0` to `y1` not written yet, on this thread
    // with cached stores (rows about to be blended over).
    void write_rows_here(int y0, int y1);
    // The same, a large part shared among the painting threads.
    void write_rows(int y0, int y1);
    // Writes every row left and lets the fill go.
    void write_all();

private:
    std::uint32_t color_of(int row) const {
        return colors_.size() == 1 ? colors_[0] : colors_[static_cast<std::size_t>(row - area_.y0)];
    }
    RasterTarget target_{};
    PixelBounds area_{};
    // One for every row, or one for all.
    std::vector<std::uint32_t> colors_{};
    std::vector<std::uint8_t> written_{};
};

}  // namespace ui_toolkit::qt
