#include "qt/glyph_sprites.hpp"

#include <QRawFont>
#include <QTransform>
#include <bit>
#include <cmath>
#include <vector>

namespace ui_toolkit::qt {
namespace {

// Horizontal positions are kept to a quarter of a device pixel, the finest
// step the raster engine places glyphs at.
constexpr int sprite_phases = 4;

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
    ++made_this_frame_;
    return sprites_.insert_or_assign(key, std::move(sprite)).first->second;
}

bool GlyphSprites::paint(QPainter& painter, QPointF origin, const QGlyphRun& run, QColor color) {
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.size() < min_run) return false;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) return false;
    const qreal scale = device.m11();
    const QRawFont font = run.rawFont();
    if (!font.isValid()) return false;

    const QList<QPointF> positions = run.positions();
    Key key{.face = face_id(font), .color = color.rgba(), .scale_bits = std::bit_cast<std::uint32_t>(static_cast<float>(scale))};
    struct Placed {
        Key key;
        QPoint at;
    };
    std::vector<Placed> placed;
    placed.reserve(static_cast<std::size_t>(glyphs.size()));
    std::size_t missing = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF d = device.map(origin + positions[i]);
        const qreal x = std::floor(d.x());
        key.glyph = glyphs[i];
        key.phase = static_cast<std::uint8_t>(std::min<qreal>(sprite_phases - 1, std::floor((d.x() - x) * sprite_phases)));
        if (!sprites_.contains(key)) ++missing;
        placed.push_back({key, QPoint(static_cast<int>(x), static_cast<int>(std::round(d.y())))});
    }
    if (missing > 0 && made_this_frame_ + missing > made_per_frame) return false;

    painter.save();
    // Device pixels from here on: the sprites are already at the device's
    // scale.
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Placed& p : placed) {
        auto it = sprites_.find(p.key);
        const Sprite& sprite = it != sprites_.end() ? it->second : make(p.key, font, scale, color);
        painter.drawImage(p.at - sprite.origin, sprite.image);
    }
    painter.restore();
    return true;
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
