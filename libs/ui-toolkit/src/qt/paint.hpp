#pragma once

#include <QImage>
#include <QPainter>
#include <mutex>
#include <span>
#include <unordered_map>

#include "qt/glyph_sprites.hpp"
#include "qt/shadow_cache.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::qt {

// QImages made from the context's textures, built once per version of a
// texture. Bands of one window painted side by side share it; an image
// stays where it is until its texture changes, which it does not while a
// frame is painted.
class TextureCache {
public:
    const QImage* get(const Context& ctx, TextureId id);
    // Drops the images of textures that were freed or replaced.
    void sweep(const Context& ctx);
    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return images_.size();
    }

private:
    mutable std::mutex mutex_;
    struct Entry {
        std::uint64_t version = 0;
        QImage image;
    };
    std::unordered_map<std::uint64_t, Entry> images_{};
};

QColor to_qcolor(Color premultiplied);

// Where, in points, a small rounded cell is painted once to be copied
// wherever cells of its size and colour lie: one place, so a band of rows
// painted on its own copies the corners a whole paint copies (a path's
// arithmetic, and so its corners' coverage, differs a little from place
// to place).
inline constexpr qreal kRoundedCellPlace = 64;

struct PaintCaches {
    TextureCache& textures;
    ShadowCache& shadows;
    GlyphSprites* glyphs = nullptr;
};

// Paints a frame's layers; the painter's transform maps points to the device.
// Only what reaches `area` (points of the window) is painted, clipped to it.
void paint_frame(QPainter& painter, const FrameOutput& frame, const Context& ctx, PaintCaches caches,
                 Rect area = Rect::everything());
// The same for some of a frame's layers, bottom to top.
void paint_layers(QPainter& painter, std::span<const LayerPaint> layers, const Context& ctx, PaintCaches caches,
                  Rect area = Rect::everything());

}  // namespace ui_toolkit::qt
