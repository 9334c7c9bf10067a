#include "qt/paint.hpp"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "qt/text_engine.hpp"

namespace ui_toolkit::qt {
namespace {

QRectF to_q(Rect r) {
    return QRectF(r.min.x, r.min.y, r.width(), r.height());
}
QPointF to_q(Vec2 v) {
    return QPointF(v.x, v.y);
}

QPen pen_for(const Stroke& s) {
    if (s.width <= 0 || s.color.a == 0) return Qt::NoPen;
    QPen pen(to_qcolor(s.color), s.width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Where a stroke of this kind runs: centred on the edge, or half its width
// inside or outside it.
Rect stroke_rect(Rect r, const Stroke& s) {
    switch (s.kind) {
        case StrokeKind::Centered:
            return r;
        case StrokeKind::Inside:
            return r.expand(-s.width / 2);
        case StrokeKind::Outside:
            return r.expand(s.width / 2);
    }
    return r;
}

class ShapePainter {
public:
    ShapePainter(QPainter& p, const Context& ctx, TextureCache& textures) : p_(p), ctx_(ctx), textures_(textures) {}

    void operator()(const RectShape& s) {
        if (s.texture.value != 0) {
            if (const QImage* img = textures_.get(ctx_, s.texture)) {
                QRectF src(s.uv.min.x * img->width(), s.uv.min.y * img->height(), s.uv.width() * img->width(),
                           s.uv.height() * img->height());
                p_.save();
                p_.setOpacity(p_.opacity() * s.fill.a / 255.0);
                p_.drawImage(to_q(s.rect), *img, src);
                p_.restore();
            }
            return;
        }
        if (s.radius <= 0 && s.fill.a != 0) p_.fillRect(to_q(s.rect), to_qcolor(s.fill));
        bool stroke = s.stroke.width > 0 && s.stroke.color.a != 0;
        if (s.radius > 0 && s.fill.a != 0) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(to_qcolor(s.fill));
            p_.drawRoundedRect(to_q(s.rect), s.radius, s.radius);
        }
        if (stroke) {
            p_.setPen(pen_for(s.stroke));
            p_.setBrush(Qt::NoBrush);
            p_.drawRoundedRect(to_q(stroke_rect(s.rect, s.stroke)), s.radius, s.radius);
        }
    }
    void operator()(const CircleShape& s) {
        p_.setPen(pen_for(s.stroke));
        p_.setBrush(s.fill.a ? QBrush(to_qcolor(s.fill)) : QBrush(Qt::NoBrush));
        p_.drawEllipse(to_q(s.center), s.radius, s.radius);
    }
    void operator()(const PathShape& s) {
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(s.points.size()));
        for (Vec2 v : s.points)
            poly.push_back(to_q(v));
        p_.setPen(pen_for(s.stroke));
        if (s.closed) {
            p_.setBrush(s.fill.a ? QBrush(to_qcolor(s.fill)) : QBrush(Qt::NoBrush));
            p_.drawPolygon(poly);
        } else {
            p_.drawPolyline(poly);
        }
    }
    void operator()(const MeshShape& s) {
        p_.setPen(Qt::NoPen);
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            QPointF tri[3];
            for (int k = 0; k < 3; ++k)
                tri[k] = to_q(s.positions.at(s.indices[i + k]));
            Color c = s.colors.empty() ? Color::rgb(255, 255, 255) : s.colors.at(s.indices[i]);
            p_.setBrush(to_qcolor(c));
            p_.drawPolygon(tri, 3);
        }
    }
    void operator()(const ShadowShape& s) {
        // Concentric rounded rectangles, each adding a little darkness, give
        // a soft edge without a blur pass.
        constexpr int steps = 6;
        p_.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            float grow = s.blur * static_cast<float>(i) / steps;
            p_.setBrush(to_qcolor(s.color.faded(1.0f / steps)));
            p_.drawRoundedRect(to_q(s.rect.expand(grow - s.blur / 2)), s.radius + grow, s.radius + grow);
        }
    }
    void operator()(const TextShape& s) {
        if (s.galley) paint_galley(p_, to_q(s.pos), *s.galley, s.opacity);
    }

private:
    QPainter& p_;
    const Context& ctx_;
    TextureCache& textures_;
};

}  // namespace

QColor to_qcolor(Color c) {
    if (c.a == 0) return QColor(0, 0, 0, 0);
    auto un = [&](std::uint8_t v) { return std::min(255, (v * 255 + c.a / 2) / c.a); };
    return QColor(un(c.r), un(c.g), un(c.b), c.a);
}

const QImage* TextureCache::get(const Context& ctx, TextureId id) {
    auto it = images_.find(id.value);
    if (it != images_.end()) return &it->second;
    const Image* src = ctx.texture(id);
    if (!src) return nullptr;
    QImage img(src->rgba.data(), src->width, src->height, src->width * 4, QImage::Format_RGBA8888);
    return &images_.emplace(id.value, img.convertToFormat(QImage::Format_ARGB32_Premultiplied)).first->second;
}

void paint_frame(QPainter& painter, const FrameOutput& frame, const Context& ctx, TextureCache& textures) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ShapePainter shapes(painter, ctx, textures);
    const QTransform base = painter.transform();
    for (const LayerPaint& layer : frame.layers) {
        QTransform t = base;
        t.translate(layer.transform.offset.x, layer.transform.offset.y);
        t.scale(layer.transform.scale, layer.transform.scale);
        painter.setTransform(t);
        std::optional<Rect> clip;
        for (const ClippedShape& cs : layer.shapes) {
            if (clip != cs.clip) {
                clip = cs.clip;
                painter.setClipRect(QRectF(cs.clip.min.x, cs.clip.min.y, cs.clip.width(), cs.clip.height()));
            }
            std::visit(shapes, cs.shape);
        }
        painter.setClipping(false);
    }
    painter.setTransform(base);
}

}  // namespace ui_toolkit::qt
