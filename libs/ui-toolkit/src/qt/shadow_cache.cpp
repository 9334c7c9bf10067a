/*
 * Paints blurred shadows from prepared images, so that a repeated shadow needs no new blur.
 * `draw_shadow` grows the rectangle by the blur, rounds it to whole pixels, settles on an image
 * size and asks `ShadowCache::get`, which looks under the mutex and calls `make_shadow` on a miss.
 * That draws a rounded rectangle as coverage, blurs it with `box_blur` and tints the result.
 */
#include "qt/shadow_cache.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace ui_toolkit::qt {
namespace {

// Beyond this many images the cache starts afresh: shadows of many sizes
// (an animation) would otherwise pile up.
constexpr std::size_t max_images = 96;

// One pass of a box blur along rows (`step` 1) or columns, reading zeros
// past the edges; three passes come close to a Gaussian.
void box_blur(std::vector<float>& a, int width, int height, int radius, bool rows) {
    const int lines = rows ? height : width, length = rows ? width : height;
    const std::size_t step = rows ? 1 : static_cast<std::size_t>(width);
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const std::size_t base = rows ? static_cast<std::size_t>(l) * width : static_cast<std::size_t>(l);
        // The results go back into `a`, so the sums read from a copy; otherwise values already
        // blurred would enter later ones.
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = a[base + static_cast<std::size_t>(i) * step];
        float sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            a[base + static_cast<std::size_t>(i) * step] = sum * scale;
            const int in = i + radius + 1, out = i - radius;
            if (in < length) sum += line[static_cast<std::size_t>(in)];
            if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
        }
    }
}

QImage make_shadow(int radius, int spread, int width, int height, Color color) {
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(spread, spread, width - 2 * spread, height - 2 * spread), radius, radius);
    }
    std::vector<float> a(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            a[static_cast<std::size_t>(y) * width + x] = line[x] / 255.0f;
    }
    // Three passes whose radii add up to the spread.
    const int passes[3] = {(spread + 2) / 3, (spread + 1) / 3, spread / 3};
    // A spread of 4 gives radii 2, 1 and 1; a spread of 1 gives 1, 0 and 0, where the zeros need
    // no pass.
    for (int r : passes) {
        if (r <= 0) continue;
        box_blur(a, width, height, r, true);
        box_blur(a, width, height, r, false);
    }
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float k = std::clamp(a[static_cast<std::size_t>(y) * width + x], 0.0f, 1.0f);
            // Colour and alpha shrink by the same factor, so a premultiplied colour stays
            // premultiplied, as the output format needs.
            auto ch = [k](std::uint8_t v) { return static_cast<int>(std::lround(v * k)); };
            line[x] = qRgba(ch(color.r), ch(color.g), ch(color.b), ch(color.a));
        }
    }
    return out;
}

}  // namespace

QImage ShadowCache::get(int radius, int spread, int width, int height, Color color) {
    const auto key = std::make_tuple(radius, spread, width, height, std::bit_cast<std::uint32_t>(color));
    // Held while the image is made too: a second band asking for the same shadow waits, then finds
    // it.
    const std::lock_guard lock(mutex_);
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    if (images_.size() >= max_images) images_.clear();
    return images_.emplace(key, make_shadow(radius, spread, width, height, color)).first->second;
}

void draw_shadow(QPainter& painter, ShadowCache& cache, const QRectF& rect, float radius, float spread, Color color) {
    const int e = std::max(0, static_cast<int>(std::lround(spread)));
    const QRect d = QRectF(rect.x() - e, rect.y() - e, rect.width() + 2 * e, rect.height() + 2 * e).toRect();
    if (d.width() <= 0 || d.height() <= 0 || color.a == 0) return;
    const int half = std::max(0, static_cast<int>(std::min(rect.width(), rect.height()) / 2));
    const int r = std::clamp(static_cast<int>(std::lround(radius)), 0, half);
    // The image's rectangle starts e pixels in, its corner takes r more and the blur reaches e
    // further, so past r + 2e the edge is uniform and one pixel can stand for it. With r 8 and e
    // 4, `corner` is 16 and `side` 33.
    const int corner = r + 2 * e;
    const int side = 2 * corner + 1;
    // No room for two corners and a middle: with r 8 and e 4, a rectangle 20 wide makes `d` 28
    // wide, under 33.
    if (d.width() < side || d.height() < side) {
        painter.drawImage(d.topLeft(), cache.get(r, e, d.width(), d.height(), color));
        return;
    }
    const QImage img = cache.get(r, e, side, side, color);
    // Columns and rows of the target and of the image: corner, stretched
    // middle, corner.
    const int tx[4] = {d.left(), d.left() + corner, d.left() + d.width() - corner, d.left() + d.width()};
    const int ty[4] = {d.top(), d.top() + corner, d.top() + d.height() - corner, d.top() + d.height()};
    const int sx[4] = {0, corner, corner + 1, side};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QRect target(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
            const QRect source(sx[i], sx[j], sx[i + 1] - sx[i], sx[j + 1] - sx[j]);
            // With r and e both 0 the corner slices are empty and only the middle is drawn.
            if (target.width() > 0 && target.height() > 0) painter.drawImage(target, img, source);
        }
    }
}

}  // namespace ui_toolkit::qt
