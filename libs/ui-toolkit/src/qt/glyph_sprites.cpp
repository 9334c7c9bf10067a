#include "qt/glyph_sprites.hpp"

#include <QPaintEngine>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <bit>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui_toolkit::qt {
namespace {

// Horizontal positions are kept to a quarter of a device pixel, the finest
// step the raster engine places glyphs at.
constexpr int sprite_phases = 4;

// The raster engine's x * a / 255 on the four bytes of a pixel at once,
// rounded as it rounds.
quint32 byte_mul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// Where sprites may be blended into the painter's image directly: a raster
// image of a format blend_sprite takes, painted at a whole-number scale
// (its clip is then whole device pixels), at full opacity. Else null.
QImage* sprite_target(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const qreal ratio = image->devicePixelRatio();
    // A shared image would be copied by bits(), away from the pixels the
    // painter draws on.
    if (!can_blend_into(*image) || !image->isDetached() || ratio != std::round(ratio) || painter.opacity() != 1.0)
        return nullptr;
    return image;
}

}  // namespace

bool can_blend_into(const QImage& target) {
    return target.format() == QImage::Format_ARGB32_Premultiplied || target.format() == QImage::Format_RGB32;
}

namespace {

#if defined(__SSE2__)
// byte_mul on four pixels, each by its own factor (in all four bytes of its
// lane): the same arithmetic on 16-bit lanes, where it cannot overflow.
__m128i byte_mul4(__m128i x, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i pairs = _mm_or_si128(factors, _mm_slli_epi32(factors, 16));
    auto scale = [&](__m128i channels, __m128i by) {
        const __m128i t = _mm_mullo_epi16(channels, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    const __m128i low = scale(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i high = scale(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi32(pairs, pairs));
    return _mm_packus_epi16(low, high);
}
#endif

// Source over on one row of pixels. byte_mul(d, 255) is d and byte_mul(d, 0)
// is 0, so clear and opaque pixels need no case of their own.
void blend_sprite_row(quint32* dst, const quint32* src, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi32(255);
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i kept = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi32(s, byte_mul4(d, kept)));
    }
#endif
    for (; x < count; ++x)
        dst[x] = src[x] + byte_mul(dst[x], 255 - (src[x] >> 24));
}

}  // namespace

void blend_sprite(QImage& target, const QImage& sprite, QPoint at, const QRect& clip) {
    const QRect area = QRect(at, sprite.size()).intersected(clip).intersected(target.rect());
    if (area.isEmpty()) return;
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const uchar* const from = sprite.constBits();
    const qsizetype from_stride = sprite.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<quint32*>(bits + y * stride) + area.left();
        const auto* src = reinterpret_cast<const quint32*>(from + (y - at.y()) * from_stride) + (area.left() - at.x());
        blend_sprite_row(dst, src, area.width());
    }
}

namespace {

// The part of a sprite with ink in it (an empty rectangle for none).
QRect inked(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

std::size_t GlyphSprites::KeyHash::operator()(const Key& k) const noexcept {
    std::uint64_t h = (static_cast<std::uint64_t>(k.face) << 32) ^ k.glyph;
    h = h * 0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(k.color) << 8 | k.phase);
    h = h * 0x9e3779b97f4a7c15ull ^ k.scale_bits;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::uint32_t GlyphSprites::face_id(const QRawFont& font) {
    FaceKey key{font.familyName(), font.styleName(), font.pixelSize(), font.weight(), static_cast<int>(font.style())};
    auto [it, added] = faces_.try_emplace(std::move(key), static_cast<std::uint32_t>(faces_.size()));
    return it->second;
}

const GlyphSprites::Sprite& GlyphSprites::make(const Key& key, const QRawFont& font, qreal scale, QColor color) {
    const QRectF box = font.boundingRect(key.glyph);
    // A pixel of room on each side for the smoothed edge, one more on the
    // right for the quarter-pixel shift.
    const int left = static_cast<int>(std::floor(box.left() * scale)) - 1;
    const int top = static_cast<int>(std::floor(box.top() * scale)) - 1;
    const int right = static_cast<int>(std::ceil(box.right() * scale)) + 2;
    const int bottom = static_cast<int>(std::ceil(box.bottom() * scale)) + 1;
    Sprite sprite{QImage(std::max(1, right - left), std::max(1, bottom - top), QImage::Format_ARGB32_Premultiplied),
                  QPoint(-left, -top)};
    sprite.image.fill(Qt::transparent);
    if (!box.isEmpty()) {
        QPainter p(&sprite.image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setPen(color);
        QGlyphRun one;
        one.setRawFont(font);
        one.setGlyphIndexes({key.glyph});
        one.setPositions({QPointF(0, 0)});
        const qreal shift = static_cast<qreal>(key.phase) / sprite_phases;
        p.drawGlyphRun(QPointF((sprite.origin.x() + shift) / scale, sprite.origin.y() / scale), one);
    }
    // Blending costs by the pixel: the clear margins go.
    const QRect ink = inked(sprite.image);
    if (ink.isEmpty()) {
        sprite = {QImage(), QPoint()};
    } else if (ink != sprite.image.rect()) {
        sprite.image = sprite.image.copy(ink);
        sprite.origin -= ink.topLeft();
    }
    ++made_this_frame_;
    return sprites_.insert_or_assign(key, std::move(sprite)).first->second;
}

std::size_t GlyphSprites::place(const QTransform& device, QPointF origin, const QGlyphRun& run, const QRawFont& font,
                                QColor color, std::vector<Glyph>& out) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    Key key{.face = face_id(font), .color = color.rgba(),
            .scale_bits = std::bit_cast<std::uint32_t>(static_cast<float>(device.m11()))};
    std::size_t missing = 0;
    const Sprite* last = nullptr;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPointF d = device.map(origin + positions[i]);
        const qreal x = std::floor(d.x());
        const std::uint32_t glyph = glyphs[i];
        const auto phase =
            static_cast<std::uint8_t>(std::min<qreal>(sprite_phases - 1, std::floor((d.x() - x) * sprite_phases)));
        // Runs repeat glyphs (spaces, letters of a word): the last one
        // found is looked at before the table.
        if (!last || glyph != key.glyph || phase != key.phase) {
            key.glyph = glyph;
            key.phase = phase;
            const auto it = sprites_.find(key);
            last = it != sprites_.end() ? &it->second : nullptr;
        }
        if (!last) ++missing;
        out.push_back({key, QPoint(static_cast<int>(x), static_cast<int>(std::round(d.y()))), last, &font, color});
    }
    return missing;
}

void GlyphSprites::blend(QPainter& painter, std::span<const Glyph> glyphs, qreal scale) {
    if (glyphs.empty()) return;
    painter.save();
    // Device pixels from here on: the sprites are already at the device's
    // scale.
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QImage* const target = sprite_target(painter);
    QRegion clip;
    if (target) {
        // In device pixels, as the transform now is.
        clip = painter.hasClipping() ? painter.clipRegion() : QRegion(target->rect());
        if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty()) clip &= system;
    }
    for (const Glyph& g : glyphs) {
        // A sprite made here may be the one a later glyph found missing too.
        const Sprite* sprite = g.sprite;
        if (!sprite) {
            auto it = sprites_.find(g.key);
            sprite = it != sprites_.end() ? &it->second : &make(g.key, *g.font, scale, g.color);
        }
        const QPoint at = g.at - sprite->origin;
        if (!target) {
            painter.drawImage(at, sprite->image);
            continue;
        }
        const QRect box(at, sprite->image.size());
        for (const QRect& part : clip)
            if (part.intersects(box)) blend_sprite(*target, sprite->image, at, part);
    }
    painter.restore();
}

namespace {

bool plain_scale(const QTransform& device) {
    return device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
}

}  // namespace

bool GlyphSprites::paint(QPainter& painter, QPointF origin, const QGlyphRun& run, QColor color) {
    if (run.glyphIndexes().size() < min_run) return false;
    const std::lock_guard lock(glyph_painting_lock());
    const QTransform device = painter.deviceTransform();
    if (!plain_scale(device)) return false;
    const QRawFont font = run.rawFont();
    if (!font.isValid()) return false;
    std::vector<Glyph> glyphs;
    glyphs.reserve(static_cast<std::size_t>(run.glyphIndexes().size()));
    const std::size_t missing = place(device, origin, run, font, color, glyphs);
    if (missing > 0 && made_this_frame_ + missing > made_per_frame) return false;
    blend(painter, glyphs, device.m11());
    return true;
}

bool GlyphSprites::paint_each(QPainter& painter, std::span<const Placed> runs) {
    const std::lock_guard lock(glyph_painting_lock());
    const QTransform device = painter.deviceTransform();
    if (!plain_scale(device)) return false;
    std::vector<QRawFont> fonts;
    fonts.reserve(runs.size());
    for (const Placed& r : runs)
        fonts.push_back(r.run->rawFont());
    std::vector<Glyph> glyphs;
    // Sprites the glyphs gathered so far will make when they are blended.
    std::size_t to_make = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Placed& r = runs[i];
        const std::size_t before = glyphs.size();
        std::size_t missing = 0;
        if (fonts[i].isValid()) missing = place(device, r.origin, *r.run, fonts[i], r.color, glyphs);
        if (fonts[i].isValid() && (missing == 0 || made_this_frame_ + to_make + missing <= made_per_frame)) {
            to_make += missing;
            continue;
        }
        // This run waits for a later frame's sprites: what came before it
        // is blended first, so the order holds where runs overlap.
        glyphs.resize(before);
        blend(painter, glyphs, device.m11());
        glyphs.clear();
        to_make = 0;
        painter.setPen(r.color);
        painter.drawGlyphRun(r.origin, *r.run);
    }
    blend(painter, glyphs, device.m11());
    return true;
}

// The sprites landed stay where they are until the frame ends (a sprite
// made for another band is a new node of the table), so the caller blends
// them without the lock.
bool GlyphSprites::land_each(const QTransform& device, std::span<const Placed> runs, std::vector<Landed>& out) {
    const std::lock_guard lock(glyph_painting_lock());
    if (!plain_scale(device)) return false;
    std::vector<QRawFont> fonts;
    fonts.reserve(runs.size());
    std::vector<Glyph> glyphs;
    std::size_t missing = 0;
    for (const Placed& r : runs) {
        fonts.push_back(r.run->rawFont());
        if (!fonts.back().isValid()) return false;
        missing += place(device, r.origin, *r.run, fonts.back(), r.color, glyphs);
    }
    if (missing > 0 && made_this_frame_ + missing > made_per_frame) return false;
    for (const Glyph& g : glyphs) {
        // A sprite made here may be the one a later glyph found missing too.
        const Sprite* sprite = g.sprite;
        if (!sprite) {
            auto it = sprites_.find(g.key);
            sprite = it != sprites_.end() ? &it->second : &make(g.key, *g.font, device.m11(), g.color);
        }
        if (!sprite->image.isNull()) out.push_back({&sprite->image, g.at - sprite->origin});
    }
    return true;
}

std::recursive_mutex& glyph_painting_lock() {
    static std::recursive_mutex lock;
    return lock;
}

void GlyphSprites::end_frame() {
    made_this_frame_ = 0;
    if (sprites_.size() > max_sprites) sprites_.clear();
}

void GlyphSprites::clear() {
    sprites_.clear();
    faces_.clear();
    made_this_frame_ = 0;
}

}  // namespace ui_toolkit::qt
