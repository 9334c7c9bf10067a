#include "qt/banded_paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "qt/painting_threads.hpp"

namespace ui_toolkit::qt {
namespace {

// Fewer device pixels than this are painted on one thread: a band's own
// walk over the layers and its wake-up cost more than they share.
constexpr std::int64_t kBandedPixels = 160'000;
// A band has at least this many device rows.
constexpr int kBandRows = 48;
// More bands than threads: the rows of a page are not equally busy, and a
// thread that ends its band early takes the next.
constexpr int kBandsPerThread = 2;

// Fewer texts than this and the part is painted on one thread. A page of
// cards or lists is mostly what the platform painter paints on one thread
// alone (texts, icons, outlined cards), which bands share out; a scene's
// few large shapes are painted by the toolkit already shared among the
// threads by rows, and a band each would only walk them again (a scene at
// 2x painted in bands took half as long again).
constexpr std::size_t kBandedTexts = 32;

// Whether the layers may be painted in bands: no callback (its code paints
// as it likes, on the thread it expects) and enough texts to gain.
bool bands_gain(std::span<const LayerPaint> layers) {
    std::size_t texts = 0;
    for (const LayerPaint& layer : layers)
        for (const ClippedShape& s : layer.shapes) {
            if (std::holds_alternative<CallbackShape>(s.shape)) return false;
            texts += std::holds_alternative<TextShape>(s.shape) ? 1 : 0;
        }
    return texts >= kBandedTexts;
}

}  // namespace

int paint_bands(const QImage& image, const QRect& part, std::span<const LayerPaint> layers, int most) {
    if (most <= 1 || painting_threads() <= 1 || image.isNull() || !image.isDetached() || image.depth() != 32) return 1;
    const qreal ratio = image.devicePixelRatio();
    if (ratio != std::round(ratio) || ratio < 1) return 1;
    const auto scale = static_cast<std::int64_t>(ratio);
    const std::int64_t pixels = static_cast<std::int64_t>(part.width()) * part.height() * scale * scale;
    if (pixels < kBandedPixels) return 1;
    const int rows = static_cast<int>(part.height() * scale);
    const int bands = std::min({most, painting_threads() * kBandsPerThread, rows / kBandRows});
    if (bands <= 1 || !bands_gain(layers)) return 1;
    return bands;
}

void paint_in_bands(QImage& image, const QRect& part, int bands,
                    const std::function<void(QPainter&, const QRect&)>& paint) {
    const int ratio = static_cast<int>(std::lround(image.devicePixelRatio()));
    const QRect whole = part.intersected(QRect(0, 0, image.width() / ratio, image.height() / ratio));
    if (whole.isEmpty()) return;
    // Taken here, once: bits() may detach, which no band may do.
    uchar* const bits = image.bits();
    share_painting(bands, [&](int band) {
        const int top = whole.top() + whole.height() * band / bands;
        const int bottom = whole.top() + whole.height() * (band + 1) / bands;
        if (top >= bottom) return;
        // The whole image again, not its rows alone: the band's painter maps
        // points as one painter over the image does, whose rounding (of a
        // glyph's place, of a gradient's colour) a band moved up would not
        // repeat. The clip keeps each band to its rows.
        QImage rows(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
        rows.setDevicePixelRatio(image.devicePixelRatio());
        QPainter p(&rows);
        paint(p, QRect(whole.left(), top, whole.width(), bottom - top));
    });
}

}  // namespace ui_toolkit::qt
