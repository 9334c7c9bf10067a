#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit::qt {

// Blurred rounded rectangles, in physical pixels, made once and kept. A
// shadow larger than its corners is drawn from one image of its corners and a
// one-pixel middle, stretched (nine slices); a smaller one from an image of
// its own size. Bands of one window painted side by side share it.
class ShadowCache {
public:
    // A `width` x `height` image holding a rounded rectangle of corner
    // `radius` inset by `spread` on every side, blurred by `spread` (so its
    // edge fades out over 2 x spread), in `color`. A shared copy: the cache
    // may start afresh while another band still draws it.
    QImage get(int radius, int spread, int width, int height, Color color);
    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return images_.size();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::tuple<int, int, int, int, std::uint32_t>, QImage> images_{};
};

// Draws a shadow for the rectangle `rect` (physical pixels) with the cache:
// the painter must map its coordinates to physical pixels one to one.
void draw_shadow(QPainter& painter, ShadowCache& cache, const QRectF& rect, float radius, float spread, Color color);

}  // namespace ui_toolkit::qt
