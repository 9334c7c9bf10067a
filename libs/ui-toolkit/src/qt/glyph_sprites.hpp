#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace ui_toolkit::qt {

// Held while glyphs are drawn or their sprites made or looked up: the
// platform's font engines and their glyph caches are shared by every
// painter, and bands of one window are painted side by side. Recursive: a
// text's runs go through the sprites, which draw glyphs.
std::recursive_mutex& glyph_painting_lock();

// Whether blend_sprite can paint into `target`: premultiplied ARGB or RGB,
// 32 bits a pixel.
bool can_blend_into(const QImage& target);
// Blends a premultiplied ARGB image onto `target` with its top left at `at`,
// inside `clip` only, with the raster engine's own source-over arithmetic:
// the pixels are those QPainter::drawImage makes, without its cost per call
// (which, a glyph at a time, was most of a full terminal screen's frame).
void blend_sprite(QImage& target, const QImage& sprite, QPoint at, const QRect& clip);

// Glyphs rendered once in their colour at the device's scale, kept as
// premultiplied images and copied onto the window. Blending a premultiplied
// image is several times cheaper for the raster engine than blending a
// glyph's coverage with a pen, which is what a full terminal screen spends
// most of its frame on at 2x.
class GlyphSprites {
public:
    // Paints the run through sprites when the painter's device transform is
    // a plain scale and translation and the run's sprites exist or may be
    // made this frame; otherwise paints nothing and returns false.
    bool paint(QPainter& painter, QPointF origin, const QGlyphRun& run, QColor color);
    // A run of its glyphs at `origin` (the painter's coordinates) in `color`.
    struct Placed {
        QPointF origin;
        const QGlyphRun* run;
        QColor color;
    };
    // Paints the runs in order, each through sprites however short (single
    // glyphs placed many times over), those whose sprites this frame may no
    // longer make through the platform's text drawing. False, painting
    // nothing, where the device transform is more than a plain scale.
    bool paint_each(QPainter& painter, std::span<const Placed> runs);
    // A glyph's sprite and its top left on the device.
    struct Landed {
        const QImage* image;
        QPoint at;
    };
    // Where the runs' glyphs land as sprites, in order, for the caller to
    // blend (as `blend_sprite` would) before the frame ends; sprites still
    // missing are made. False, adding nothing and making nothing, where the
    // device transform is more than a plain scale, a run's font is not
    // usable or this frame may not make all the sprites missing.
    bool land_each(const QTransform& device, std::span<const Placed> runs, std::vector<Landed>& out);
    // Called once per painted frame: bounds the cache and the sprites a
    // frame may make.
    void end_frame();
    void clear();
    std::size_t size() const { return sprites_.size(); }

    // Runs shorter than this are painted as glyphs: a screen of cells in
    // colours of their own would make sprites no later frame uses.
    static constexpr qsizetype min_run = 4;
    // New sprites per frame; the rest of a frame's runs wait for the next.
    static constexpr std::size_t made_per_frame = 1024;
    // More sprites than this are dropped all at once at the end of a frame.
    static constexpr std::size_t max_sprites = 4096;

private:
    struct Key {
        std::uint32_t face = 0;
        std::uint32_t glyph = 0;
        QRgb color = 0;
        std::uint32_t scale_bits = 0;
        std::uint8_t phase = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Sprite {
        QImage image;
        // Where the glyph's origin sits in the image, in device pixels.
        QPoint origin;
    };
    using FaceKey = std::tuple<QString, QString, qreal, int, int>;
    // A glyph of a run where it lands on the device.
    struct Glyph {
        Key key;
        QPoint at;
        const Sprite* sprite;  // null: still to be made
        const QRawFont* font;
        QColor color;
    };

    std::uint32_t face_id(const QRawFont& font);
    const Sprite& make(const Key& key, const QRawFont& font, qreal scale, QColor color);
    // Adds the run's glyphs to `out`; how many have no sprite yet.
    std::size_t place(const QTransform& device, QPointF origin, const QGlyphRun& run, const QRawFont& font,
                      QColor color, std::vector<Glyph>& out);
    // Blends the glyphs' sprites (making those still missing) in order.
    void blend(QPainter& painter, std::span<const Glyph> glyphs, qreal scale);

    std::unordered_map<Key, Sprite, KeyHash> sprites_{};
    std::map<FaceKey, std::uint32_t> faces_{};
    std::size_t made_this_frame_ = 0;
};

}  // namespace ui_toolkit::qt
