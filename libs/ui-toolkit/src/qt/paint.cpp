#include "qt/paint.hpp"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "qt/coverage_mask.hpp"
#include "qt/mesh_raster.hpp"
#include "qt/painted_galley.hpp"
#include "qt/pixel_blend.hpp"
#include "qt/stroke_pieces.hpp"
#include "qt/thin_stroke.hpp"
#include "qt/union_raster.hpp"
#include "qt/text_engine.hpp"
#include "ui_toolkit/damage.hpp"

namespace ui_toolkit::qt {
namespace {

QRectF to_q(Rect r) {
    return QRectF(r.min.x, r.min.y, r.width(), r.height());
}
// A clip's edges where its points are, not its top-left and a size worked
// out in floats: a part of the window that cuts a clip keeps that clip's
// other edges, so a part painted alone rounds them as a whole paint does.
QRectF clip_to_q(Rect r) {
    return QRectF(QPointF(r.min.x, r.min.y), QPointF(r.max.x, r.max.y));
}
QPointF to_q(Vec2 v) {
    return QPointF(v.x, v.y);
}

// The device pixel grid in a layer's points: edges of rectangles go to
// pixel edges, and the middle of a stroke an odd number of pixels wide to the
// middle of a pixel, so neither is smeared over two half-covered pixels.
struct PixelGrid {
    float sx = 1, sy = 1, dx = 0, dy = 0;

    static PixelGrid of(const QPainter& p) {
        const QTransform t = p.deviceTransform();
        return {static_cast<float>(t.m11()), static_cast<float>(t.m22()), static_cast<float>(t.dx()),
                static_cast<float>(t.dy())};
    }
    float edge_x(float x) const { return (std::round(x * sx + dx) - dx) / sx; }
    float edge_y(float y) const { return (std::round(y * sy + dy) - dy) / sy; }
    Rect rect(Rect r) const { return {{edge_x(r.min.x), edge_y(r.min.y)}, {edge_x(r.max.x), edge_y(r.max.y)}}; }
    // A stroke's width in whole pixels (at least one), and back in points.
    int pixels(float width) const { return std::max(1, static_cast<int>(std::lround(width * sx))); }
    float points(int pixels) const { return static_cast<float>(pixels) / sx; }
    float middle_x(float x, int pixels) const {
        return pixels % 2 ? (std::floor(x * sx + dx) + 0.5f - dx) / sx : edge_x(x);
    }
    float middle_y(float y, int pixels) const {
        return pixels % 2 ? (std::floor(y * sy + dy) + 0.5f - dy) / sy : edge_y(y);
    }
    Vec2 point(Vec2 p) const { return {edge_x(p.x), edge_y(p.y)}; }
    // Each edge mapped on its own, as clip_to_q keeps them.
    QRectF to_device(Rect r) const {
        return QRectF(QPointF(r.min.x * sx + dx, r.min.y * sy + dy), QPointF(r.max.x * sx + dx, r.max.y * sy + dy));
    }
};

// Whether a rectangle in device pixels has its edges on the pixel edges of
// `area`, its aligned rectangle.
bool on_whole_pixels(const QRectF& exact, const QRect& area) {
    const auto whole = [](qreal a, int b) { return std::abs(a - b) < 1e-3; };
    return whole(exact.left(), area.left()) && whole(exact.top(), area.top()) &&
           whole(exact.right(), area.left() + area.width()) && whole(exact.bottom(), area.top() + area.height());
}

QPen pen_for(const Stroke& s, qreal width) {
    if (s.width <= 0 || s.color.a == 0) return Qt::NoPen;
    QPen pen(to_qcolor(s.color), width);
    pen.setJoinStyle(Qt::MiterJoin);
    // Open paths end where their points end, as straight lines do.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen pen_for(const Stroke& s) {
    return pen_for(s, s.width);
}

// Paints in physical pixels one to one until it goes out of scope.
class DevicePixels {
public:
    explicit DevicePixels(QPainter& p) : p_(p) {
        p_.save();
        const qreal ratio = p_.device()->devicePixelRatioF();
        p_.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    }
    ~DevicePixels() { p_.restore(); }
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

private:
    QPainter& p_;
};

// Whether the points turn one way only, once round (repeated points left
// out).
bool is_convex(const std::vector<Vec2>& points) {
    float sign = 0, turned = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        const Vec2 d0 = b - a, d1 = c - b;
        if ((d0.x == 0 && d0.y == 0) || (d1.x == 0 && d1.y == 0)) continue;
        const float cross = d0.x * d1.y - d0.y * d1.x;
        if (!std::isfinite(cross)) return false;
        if (cross != 0) {
            if (sign != 0 && (cross > 0) != (sign > 0)) return false;
            sign = cross;
        }
        turned += std::abs(std::atan2(cross, d0.x * d1.x + d0.y * d1.y));
    }
    return turned < 2 * std::numbers::pi_v<float> + 0.01f;
}

// Strokes up to this many pixels wide are covered by their distance from
// the line, a pass over each row's few pixels instead of eight sub-rows.
constexpr float kThinStrokePixels = 3;
// Where a point is two pixels or more, strokes up to this many: at most two
// points wide, where the distance cover's round corners lie within a
// quarter point of the mitred ones (a 1.6-point outline is 3.2 pixels at 2x:
// a honeycomb's 66 of them swept over their boxes cost a frame's budget).
// At one pixel a point a stroke of 3 to 4 pixels keeps the sample raster's
// corners.
constexpr float kThinStrokeDensePixels = 4;
constexpr float kThinStrokeDenseScale = 2;

// Filled circles of a smaller radius (in pixels) are covered pixel by pixel.
constexpr float kSmallDiscPixels = 24;

// Shapes at least this many pixels across go through the own scanline.
constexpr float kOwnRasterMinSide = 48;

// The rectangle a mesh covers when it is one axis-aligned rectangle of two
// triangles whose colour changes from one side to the opposite one only:
// a linear gradient.
std::optional<Rect> gradient_rect_of(const MeshShape& s) {
    if (s.texture.value != 0 || s.positions.size() != 4 || s.colors.size() != 4 ||
        s.indices != std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})
        return std::nullopt;
    const Vec2 tl = s.positions[0], tr = s.positions[1], br = s.positions[2], bl = s.positions[3];
    if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x || !(tr.x > tl.x) || !(bl.y > tl.y))
        return std::nullopt;
    const auto& c = s.colors;
    if (!(c[0] == c[1] && c[3] == c[2]) && !(c[0] == c[3] && c[1] == c[2])) return std::nullopt;
    return Rect{tl, br};
}

CoverageMask& frame_mask() {
    static thread_local CoverageMask mask;
    return mask;
}

UnionRaster& frame_union() {
    static thread_local UnionRaster raster;
    return raster;
}

class ShapePainter {
public:
    ShapePainter(QPainter& p, const Context& ctx, PaintCaches caches) : p_(p), ctx_(ctx), caches_(caches) {}

    void begin_layer() { grid_ = PixelGrid::of(p_); }
    void set_clip(Rect clip) { clip_ = clip; }
    // Paints the own raster's queued shapes: before anything else draws
    // into the target, and at the end. A shape that was to queue copies
    // over a held fill and paints otherwise gets the fill's rows it may
    // reach first.
    void settle() {
        flush_copies();
        if (reach_.first < reach_.second) held_.write_rows(reach_.first, reach_.second);
        reach_ = {};
        union_.flush();
    }
    // The end of a layer: everything queued painted, the held fill's rows
    // left written.
    void finish_layer() {
        settle();
        held_.write_all();
    }
    // Before each shape, while a fill is held. A shape that may queue
    // copies over the fill only notes the rows it may reach (its bounds, as
    // the damage counts them, a pixel or two to spare): its copies write the
    // rows under them as they blend. A text (a caption over a grid of cells)
    // gets the rows it may reach written, on this thread, up to a few
    // hundred rows in all. Anything else gets the whole fill, the copies
    // waiting over it first: shapes spread over the window (a starfield)
    // would write it a few rows at a time on the painting thread alone.
    void before(const Shape& shape, Rect clip) {
        reach_ = {};
        if (!held_.held()) return;
        const auto* r = std::get_if<RectShape>(&shape);
        const bool cell = r && r->texture.value == 0 && r->radius > 0 && r->fill.a != 0 &&
                          (r->stroke.width <= 0 || r->stroke.color.a == 0);
        const bool queues = cell || std::holds_alternative<GlyphsShape>(shape);
        const QRectF d = grid_.to_device(shape_bounds(shape).intersect(clip));
        if (!(queues || std::holds_alternative<TextShape>(shape)) || !(d.top() <= d.bottom())) {
            flush_copies();
            held_.write_all();
            return;
        }
        static constexpr double kRowsMax = 1 << 24;
        const auto row = [](double y) { return static_cast<int>(std::clamp(y, -kRowsMax, kRowsMax)); };
        const std::pair<int, int> rows{row(std::floor(d.top())) - 2, row(std::ceil(d.bottom())) + 2};
        if (queues) {
            reach_ = rows;
            return;
        }
        text_rows_ += rows.second - rows.first;
        if (text_rows_ > kHeldTextRows)
            held_.write_all();
        else
            held_.write_rows(rows.first, rows.second);
    }

    // Whether a plain rectangle's fill would be painted over at once by
    // the shape after it: an opaque fill or gradient over all of it on whole
    // pixels (a scene's ground under its backdrop or under a second ground,
    // at 2x each a full-screen pass of eight million pixels that nothing
    // showed).
    bool painted_over(const ClippedShape& shape, Rect clip, const ClippedShape& next, Rect next_clip) const {
        const auto* r = std::get_if<RectShape>(&shape.shape);
        if (!r || !plain_rect(*r)) return false;
        if (p_.opacity() < 1 || p_.compositionMode() != QPainter::CompositionMode_SourceOver ||
            p_.deviceTransform().type() > QTransform::TxScale)
            return false;
        const std::optional<Rect> cover = opaque_cover(next.shape);
        if (!cover) return false;
        // The cover's pixels, whole ones only: a smoothed edge would let the
        // fill under it show through.
        const Rect over = cover->intersect(next_clip);
        if (!over.is_positive()) return false;
        const QRectF exact = grid_.to_device(over);
        const QRect pixels = exact.toAlignedRect();
        if (!on_whole_pixels(exact, pixels)) return false;
        // Every pixel the fill could reach, its clip's edges rounded outward.
        const Rect fill = grid_.rect(r->rect).intersect(clip);
        if (!fill.is_positive()) return true;
        const QRect reach = grid_.to_device(fill).toAlignedRect();
        return pixels.contains(reach);
    }

    static bool plain_rect(const RectShape& r) {
        return r.texture.value == 0 && r.radius <= 0 && (r.stroke.width <= 0 || r.stroke.color.a == 0);
    }
    // Where a shape paints every pixel opaque: a plain opaque fill (on the
    // pixel grid, as it is painted) or a gradient in opaque colours.
    std::optional<Rect> opaque_cover(const Shape& shape) const {
        if (const auto* r = std::get_if<RectShape>(&shape)) {
            if (r->texture.value != 0 || r->radius > 0 || r->fill.a != 255) return std::nullopt;
            return grid_.rect(r->rect);
        }
        if (const auto* m = std::get_if<MeshShape>(&shape)) {
            if (!std::ranges::all_of(m->colors, [](Color c) { return c.a == 255; })) return std::nullopt;
            return gradient_rect_of(*m);
        }
        return std::nullopt;
    }

    void operator()(const RectShape& s) {
        // A cell's copy may wait behind other copies; whatever else is drawn
        // waits for nothing.
        if (union_.queued()) settle();
        const Rect r = grid_.rect(s.rect);
        if (s.texture.value == 0 && s.radius > 0 && s.fill.a != 0 && queue_rounded(r, s.radius, s.fill)) {
            if (s.stroke.width > 0 && s.stroke.color.a != 0) {
                flush_copies();
                stroke_rect(r, s);
            }
            return;
        }
        settle();
        if (s.texture.value != 0) {
            image(s, r);
            return;
        }
        if (s.radius <= 0 && s.fill.a != 0 && !large_opaque_fill(r, s.fill)) p_.fillRect(to_q(r), to_qcolor(s.fill));
        if (s.radius > 0 && s.fill.a != 0 && !rounded_copy(r, s.radius, s.fill)) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(to_qcolor(s.fill));
            p_.drawRoundedRect(to_q(r), s.radius, s.radius);
        }
        if (s.stroke.width > 0 && s.stroke.color.a != 0) stroke_rect(r, s);
    }
    void operator()(const CircleShape& s) {
        if (auto target = direct_target(); target && std::isfinite(s.radius) && s.radius > 0) {
            circle_points(s.center, s.radius);
            const float r_px = s.radius * std::max(grid_.sx, grid_.sy);
            if (s.fill.a != 0 && r_px < kSmallDiscPixels) {
                const Vec2 c{s.center.x * grid_.sx + grid_.dx, s.center.y * grid_.sy + grid_.dy};
                const PixelBounds bounds = device_clip(*target, Rect{s.center, s.center}.expand(s.radius + 1));
                if (auto disc = small_disc_piece(c, r_px, bounds)) {
                    union_.add_level_piece(*disc);
                    union_.queue_levels(*target, bounds, with_opacity(s.fill));
                }
            } else if (s.fill.a != 0) {
                fill_convex(*target, circle_, s.fill);
            }
            if (s.stroke.width > 0 && s.stroke.color.a != 0) {
                if (!hairline(s.stroke)) {
                    stroke_points(*target, circle_, true, s.stroke);
                } else {
                    settle();
                    p_.setPen(pen_for(s.stroke));
                    p_.setBrush(Qt::NoBrush);
                    p_.drawEllipse(to_q(s.center), s.radius, s.radius);
                }
            }
            return;
        }
        settle();
        p_.setPen(pen_for(s.stroke));
        p_.setBrush(s.fill.a ? QBrush(to_qcolor(s.fill)) : QBrush(Qt::NoBrush));
        p_.drawEllipse(to_q(s.center), s.radius, s.radius);
    }
    void operator()(const PathShape& s) {
        if (s.points.size() == 2 && !s.closed && (s.points[0].x == s.points[1].x || s.points[0].y == s.points[1].y)) {
            straight_line(s.points[0], s.points[1], s.stroke);
            return;
        }
        // Strokes up to a pixel wide the platform painter draws as hairlines,
        // pixel by pixel along the line, faster than any outline.
        const bool stroked = s.stroke.width > 0 && s.stroke.color.a != 0 && !hairline(s.stroke);
        const bool filled = s.closed && s.fill.a != 0 && s.points.size() >= 3;
        // Fills are for convex paths; any other keeps the platform's rule.
        if (filled && !is_convex(s.points)) {
            qt_path(s);
            return;
        }
        if (((stroked && s.points.size() >= 2) || filled) && !small_for_platform(s.points)) {
            if (auto target = direct_target()) {
                if (filled) fill_convex(*target, s.points, s.fill);
                if (stroked) stroke_points(*target, s.points, s.closed, s.stroke);
                if (!stroked && s.stroke.width > 0 && s.stroke.color.a != 0) {
                    PathShape outline = s;
                    outline.fill = {};
                    qt_path(outline);
                }
                return;
            }
        }
        // A small shape with a stroke wider than a hairline: the platform's
        // stroker builds and fills an outline per shape, and its fill under
        // it costs as much again (thousands of small outlined triangles took
        // a quarter of a second at 2x); the own raster covers both for a
        // fraction of that. Its pieces keep the platform pen's mitred
        // corners, which on a shape a few pixels across are much of what
        // shows.
        if (stroked && s.points.size() >= 2) {
            if (auto target = direct_target()) {
                if (filled) fill_convex(*target, s.points, s.fill);
                stroke_points(*target, s.points, s.closed, s.stroke, true);
                return;
            }
        }
        qt_path(s);
    }
    // A few points within a small square the platform painter fills as
    // quickly as it fills anything; its cost grows with a path's size and
    // length, the own scanline's with the pixels covered.
    bool small_for_platform(const std::vector<Vec2>& points) const {
        if (points.size() > 8) return false;
        float x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
        for (Vec2 v : points) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return (x1 - x0) * grid_.sx < kOwnRasterMinSide && (y1 - y0) * grid_.sy < kOwnRasterMinSide;
    }
    bool hairline(const Stroke& stroke) const { return stroke.width * std::max(grid_.sx, grid_.sy) <= 1.0f; }
    void qt_path(const PathShape& s) {
        settle();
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
        settle();
        if (gradient_rect(s)) return;
        if (flat_mesh(s)) return;
        const QRect area = grid_.to_device(shape_bounds(s).intersect(clip_)).toAlignedRect();
        if (area.isEmpty()) return;
        QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        const PixelMap map{grid_.sx, grid_.sy, grid_.dx - static_cast<float>(area.x()),
                           grid_.dy - static_cast<float>(area.y())};
        rasterize_mesh(s, map, ctx_.texture(s.texture),
                       {reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
                        static_cast<int>(img.bytesPerLine() / 4)});
        DevicePixels device(p_);
        p_.drawImage(area.topLeft(), img);
    }
    void operator()(const ShadowShape& s) {
        settle();
        const QRectF rect = grid_.to_device(s.rect);
        DevicePixels device(p_);
        draw_shadow(p_, caches_.shadows, rect, s.radius * grid_.sx, s.blur * grid_.sx / 2, s.color);
    }
    void operator()(const TextShape& s) {
        settle();
        // Whole pixels keep glyphs as sharp as the rasteriser made them.
        if (s.galley) paint_galley(p_, to_q(grid_.point(s.pos)), *s.galley, s.opacity, s.fallback_color, caches_.glyphs);
    }
    void operator()(const GlyphsShape& s) {
        placed_runs_.clear();
        for (const GlyphsShape::Placed& g : s.glyphs) {
            if (g.index >= s.set.size() || g.color.a == 0) continue;
            const auto* galley = dynamic_cast<const PaintedGalley*>(s.set[g.index].get());
            if (!galley) continue;
            // Whole pixels, as a text shape's: a glyph lands as sharp as
            // the rasteriser made it.
            const QPointF origin = to_q(grid_.point(g.pos));
            const QColor color = to_qcolor(g.color);
            for (const PaintedGalley::Run& run : galley->runs)
                placed_runs_.push_back({origin, &run.glyphs, color});
        }
        if (queue_glyphs()) return;
        settle();
        if (caches_.glyphs && caches_.glyphs->paint_each(p_, placed_runs_)) return;
        const std::lock_guard fonts(glyph_painting_lock());
        for (const GlyphSprites::Placed& run : placed_runs_) {
            p_.setPen(run.color);
            p_.drawGlyphRun(run.origin, *run.run);
        }
    }
    void operator()(const CallbackShape& s) {
        settle();
        if (!s.callback || !*s.callback) return;
        PaintCallbackInfo info;
        info.rect = s.rect;
        info.clip = clip_.intersect(s.rect);
        info.pixels_per_point = grid_.sx;
        info.surface_width = p_.device()->width();
        info.surface_height = p_.device()->height();
        info.painter = &p_;
        p_.save();
        (*s.callback)(info);
        p_.restore();
    }
    // Kinds of shapes added later paint nothing until taught here.
    template <class Other>
    void operator()(const Other&) {
        settle();
    }

private:
    // A small rounded rectangle on whole pixels looks the same wherever it
    // is, so one painted in a size and colour seen before in this paint is
    // copied (a grid of thousands of cells costs copies, not path fills).
    const QImage* rounded_image(Rect r, float radius, Color fill, QRect& area) {
        const QRectF exact = grid_.to_device(r);
        area = exact.toAlignedRect();
        if (area.isEmpty() || area.width() > 64 || area.height() > 64 || !(radius <= 32)) return nullptr;
        if (!on_whole_pixels(exact, area)) return nullptr;
        Rounded* found = nullptr;
        for (Rounded& c : rounded_)
            if (c.size == area.size() && c.radius == radius && c.fill == fill) found = &c;
        if (!found) {
            // The copies waiting read the images kept here.
            flush_copies();
            if (rounded_.size() >= 8) rounded_.erase(rounded_.begin());
            QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter rp(&img);
                rp.setRenderHint(QPainter::Antialiasing);
                rp.setPen(Qt::NoPen);
                rp.setBrush(to_qcolor(fill));
                // The target's scale, the cell at its one place.
                rp.setTransform(
                    QTransform(grid_.sx, 0, 0, grid_.sy, -grid_.sx * kRoundedCellPlace, -grid_.sy * kRoundedCellPlace));
                rp.drawRoundedRect(QRectF(kRoundedCellPlace, kRoundedCellPlace, r.width(), r.height()), radius, radius);
            }
            rounded_.push_back({area.size(), radius, fill, std::move(img)});
            found = &rounded_.back();
        }
        return &found->image;
    }
    // The platform painter's copy.
    bool rounded_copy(Rect r, float radius, Color fill) {
        QRect area;
        const QImage* img = rounded_image(r, radius, fill, area);
        if (!img) return false;
        DevicePixels device(p_);
        p_.drawImage(area.topLeft(), *img);
        return true;
    }
    // The toolkit's copy, blended here: the same bytes the platform's copy
    // leaves, without its cost per copy (thousands of cells a frame). The
    // copies wait, as the union raster's shapes do, until something else is
    // to draw, and a grid of them is then shared among threads by rows.
    bool queue_rounded(Rect r, float radius, Color fill) {
        auto target = direct_target();
        if (!target || p_.opacity() < 1) return false;
        QRect area;
        const QImage* img = rounded_image(r, radius, fill, area);
        if (!img) return false;
        copy_target_ = *target;
        copies_.push_back({{reinterpret_cast<const std::uint32_t*>(img->constBits()), img->width(), img->height(),
                            static_cast<int>(img->bytesPerLine() / 4)},
                           area.x(),
                           area.y(),
                           platform_clip(*target, area)});
        return true;
    }

    // The glyphs' sprites as copies, which wait with the rounded cells' and
    // are shared among threads by rows (a screen of falling glyphs, 1,700 of
    // them, blended one by one on the painting thread was most of its
    // frame). The bytes are those of the sprites' own blend.
    bool queue_glyphs() {
        auto target = direct_target();
        if (!target || !caches_.glyphs || p_.opacity() < 1) return false;
        // At a whole-number scale the clip lies on whole pixels.
        const qreal ratio = p_.device()->devicePixelRatio();
        if (ratio != std::round(ratio)) return false;
        landed_.clear();
        if (!caches_.glyphs->land_each(p_.deviceTransform(), placed_runs_, landed_)) return false;
        if (union_.queued()) settle();
        copy_target_ = *target;
        for (const GlyphSprites::Landed& l : landed_)
            copies_.push_back({{reinterpret_cast<const std::uint32_t*>(l.image->constBits()), l.image->width(),
                                l.image->height(), static_cast<int>(l.image->bytesPerLine() / 4)},
                               l.at.x(),
                               l.at.y(),
                               platform_clip(*target, QRect(l.at, l.image->size()))});
        return true;
    }

    // The painted image's pixels, when the painter paints straight into an
    // image of a format the coverage mask can blend into, so a shape can be
    // painted there without the platform painter's path filling.
    std::optional<RasterTarget> direct_target() {
        QPaintDevice* device = p_.device();
        if (!device || device->devType() != QInternal::Image) return std::nullopt;
        auto* img = static_cast<QImage*>(device);
        if (img->format() != QImage::Format_ARGB32_Premultiplied && img->format() != QImage::Format_RGB32)
            return std::nullopt;
        if (!img->isDetached() || p_.compositionMode() != QPainter::CompositionMode_SourceOver ||
            p_.deviceTransform().type() > QTransform::TxScale)
            return std::nullopt;
        // Writing through the painter's own pixels: the image is not shared,
        // and the raster painter has no drawing of its own held back.
        auto* pixels = const_cast<uchar*>(img->constBits());
        return RasterTarget{reinterpret_cast<std::uint32_t*>(pixels), img->width(), img->height(),
                            static_cast<int>(img->bytesPerLine() / 4)};
    }
    // The clip in the target's pixels, as the platform painter rounds it.
    PixelBounds device_clip(const RasterTarget& target, Rect reach) const {
        const QRectF d = grid_.to_device(clip_.intersect(reach));
        PixelBounds b{static_cast<int>(std::lround(d.left())), static_cast<int>(std::lround(d.top())),
                      static_cast<int>(std::lround(d.right())), static_cast<int>(std::lround(d.bottom()))};
        b.x0 = std::max(b.x0, 0);
        b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, target.width);
        b.y1 = std::min(b.y1, target.height);
        return b;
    }
    Color with_opacity(Color c) const {
        const qreal o = p_.opacity();
        return o >= 1 ? c : c.faded(static_cast<float>(o));
    }
    // The piece mapped to the target's pixels.
    std::span<const Vec2> to_device_piece(std::span<const Vec2> piece) {
        device_piece_.clear();
        for (Vec2 v : piece)
            device_piece_.push_back({v.x * grid_.sx + grid_.dx, v.y * grid_.sy + grid_.dy});
        return device_piece_;
    }
    // A polyline's stroke as one shape: segments and joins are covered into
    // one mask and its colour blended once, so a translucent stroke shows no
    // darker joins, and the cost follows the pixels the stroke covers rather
    // than the area around it.
    void stroke_points(RasterTarget target, const std::vector<Vec2>& points, bool closed, const Stroke& stroke,
                       bool mitred = false) {
        Rect reach{points.front(), points.front()};
        for (Vec2 v : points)
            if (std::isfinite(v.x) && std::isfinite(v.y)) reach = reach.union_with({v, v});
        const PixelBounds bounds = device_clip(target, reach.expand(stroke.width * 2 + 1));
        if (bounds.empty()) return;
        const float device_width = stroke.width * std::max(grid_.sx, grid_.sy);
        const bool thin = device_width <= kThinStrokePixels ||
                          (device_width <= kThinStrokeDensePixels &&
                           std::max(grid_.sx, grid_.sy) >= kThinStrokeDenseScale);
        if (thin && !mitred) {
            thin_stroke_pieces(to_device_piece(points), closed, device_width, bounds, union_.level_pieces());
            union_.queue_levels(target, bounds, with_opacity(stroke.color));
            return;
        }
        // The platform's pen lets a miter reach twice its width.
        union_.add(to_device_piece(pieces_.outline(points, closed, stroke.width, mitred ? 4.0F : 2.0F)));
        union_.queue(target, bounds, with_opacity(stroke.color));
    }
    // A convex polygon's fill, through the same mask as strokes.
    void fill_convex(RasterTarget target, const std::vector<Vec2>& points, Color fill) {
        Rect reach{points.front(), points.front()};
        for (Vec2 v : points)
            if (std::isfinite(v.x) && std::isfinite(v.y)) reach = reach.union_with({v, v});
        const PixelBounds bounds = device_clip(target, reach.expand(1));
        if (bounds.empty()) return;
        union_.add(to_device_piece(points));
        union_.queue(target, bounds, with_opacity(fill));
    }
    // A circle as a polygon whose sides stray from the true circle by less
    // than a tenth of a pixel.
    void circle_points(Vec2 center, float radius) {
        const float r_px = radius * std::max(grid_.sx, grid_.sy);
        const float step = r_px > 0.1f ? std::acos(1 - 0.1f / r_px) * 2 : 1.0f;
        const int n = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi_v<float> / step)), 8, 2048);
        if (unit_circle_.size() != static_cast<std::size_t>(n)) {
            unit_circle_.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
                unit_circle_[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
            }
        }
        circle_.resize(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < circle_.size(); ++i)
            circle_[i] = center + unit_circle_[i] * radius;
    }
    // A mesh whose triangles each have one colour and no texture: each run
    // of triangles in one colour is covered into a mask and blended at once,
    // which paints what the sample-by-sample rasteriser paints (every sample
    // blended once per triangle over it) at a fraction of its cost. A
    // translucent triangle over samples its run already covers starts a new
    // run, so it still blends twice there. Where runs of two colours meet
    // inside one pixel, each blends its share there as separate shapes do.
    bool flat_mesh(const MeshShape& s) {
        if (s.texture.value != 0) return false;
        const std::size_t n = s.positions.size();
        auto color_of = [&](std::uint32_t i) { return i < s.colors.size() ? s.colors[i] : Color::rgb(255, 255, 255); };
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            if (color_of(a) != color_of(b) || color_of(a) != color_of(c)) return false;
        }
        auto target = direct_target();
        if (!target) return false;
        Rect reach = Rect::everything();
        if (!s.positions.empty()) {
            reach = {s.positions.front(), s.positions.front()};
            for (Vec2 v : s.positions)
                if (std::isfinite(v.x) && std::isfinite(v.y)) reach = reach.union_with({v, v});
            reach = reach.expand(1);
        }
        const PixelBounds bounds = device_clip(*target, reach);
        if (bounds.empty()) return true;
        if (opaque_mesh_runs(s, *target, bounds)) return true;
        mask_.begin(bounds);
        Color run{};
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // a bad index draws nothing rather than reading past the end
            const Vec2 tri[3] = {s.positions[a], s.positions[b], s.positions[c]};
            const std::span<const Vec2> piece = to_device_piece(tri);
            const Color color = color_of(a);
            if (!mask_.empty() && (color != run || (color.a != 255 && mask_.overlaps(piece))))
                mask_.composite(*target, with_opacity(run));
            run = color;
            if (color.a != 0) mask_.add(piece);
        }
        if (!mask_.empty()) mask_.composite(*target, with_opacity(run));
        return true;
    }

    // A flat mesh in opaque colours: each run of one colour is the union of
    // its triangles, which the union raster paints as the mask would (the
    // same samples, blended once), queued with the other own-raster shapes so
    // thousands of small runs are shared among its threads. Each run's bounds
    // are its triangles' with a pixel to spare, inside the mesh's.
    bool opaque_mesh_runs(const MeshShape& s, RasterTarget target, PixelBounds bounds) {
        const std::size_t n = s.positions.size();
        auto color_of = [&](std::uint32_t i) { return i < s.colors.size() ? s.colors[i] : Color::rgb(255, 255, 255); };
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
            if (s.indices[i] < n && color_of(s.indices[i]).a != 255) return false;
        Color run{};
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool open = false;
        const auto queue_run = [&] {
            const PixelBounds b{std::max(bounds.x0, static_cast<int>(std::floor(x0)) - 1),
                                std::max(bounds.y0, static_cast<int>(std::floor(y0)) - 1),
                                std::min(bounds.x1, static_cast<int>(std::ceil(x1)) + 2),
                                std::min(bounds.y1, static_cast<int>(std::ceil(y1)) + 2)};
            union_.queue(target, b, with_opacity(run));
            open = false;
        };
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const std::uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // a bad index draws nothing rather than reading past the end
            const Vec2 tri[3] = {s.positions[a], s.positions[b], s.positions[c]};
            const std::span<const Vec2> piece = to_device_piece(tri);
            // Neither raster covers anything of a triangle with a point that is no number.
            if (!std::ranges::all_of(piece, [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); })) continue;
            const Color color = color_of(a);
            if (open && color != run) queue_run();
            run = color;
            for (const Vec2 v : piece) {
                x0 = open ? std::min(x0, v.x) : v.x;
                x1 = open ? std::max(x1, v.x) : v.x;
                y0 = open ? std::min(y0, v.y) : v.y;
                y1 = open ? std::max(y1, v.y) : v.y;
                open = true;
            }
            union_.add(piece);
        }
        if (open) queue_run();
        return true;
    }

    // A mesh that is one axis-aligned rectangle of two triangles, its colour
    // changing from one side to the opposite one only, is Qt's linear
    // gradient: full-area gradient backdrops then cost what a fill costs
    // instead of a walk over every pixel's samples.
    bool gradient_rect(const MeshShape& s) {
        if (!gradient_rect_of(s)) return false;
        const Vec2 tl = s.positions[0], tr = s.positions[1], br = s.positions[2], bl = s.positions[3];
        const auto& c = s.colors;
        QLinearGradient gradient;
        if (c[0] == c[1] && c[3] == c[2]) {
            gradient = QLinearGradient(to_q(tl), to_q(bl));
            gradient.setColorAt(0, to_qcolor(c[0]));
            gradient.setColorAt(1, to_qcolor(c[3]));
        } else {
            gradient = QLinearGradient(to_q(tl), to_q(tr));
            gradient.setColorAt(0, to_qcolor(c[0]));
            gradient.setColorAt(1, to_qcolor(c[1]));
        }
        // The rasteriser blends premultiplied components; so does this.
        gradient.setInterpolationMode(QGradient::ComponentInterpolation);
        const Rect area = Rect{tl, br}.intersect(clip_);
        if (!area.is_positive()) return true;
        if (c[0] == c[1] && c[3] == c[2] && c[0].a == 255 && c[3].a == 255 && large_vertical_gradient(area, gradient))
            return true;
        p_.fillRect(to_q(area), QBrush(gradient));
        return true;
    }
    // A large opaque area on whole pixels, filled here: the platform fills
    // it on the painting thread alone (a full screen at 2x, eight million
    // pixels, took most of a plain scene's frame). The colour is the one
    // the platform would write.
    std::optional<std::pair<RasterTarget, PixelBounds>> large_opaque_area(Rect r) {
        auto target = direct_target();
        if (!target || p_.opacity() < 1) return std::nullopt;
        const QRectF exact = grid_.to_device(r);
        const QRect area = exact.toAlignedRect();
        if (area.isEmpty() || static_cast<long>(area.width()) * area.height() < kCopyPixelsForThreads ||
            !on_whole_pixels(exact, area))
            return std::nullopt;
        return std::pair{*target, platform_clip(*target, area)};
    }
    bool large_opaque_fill(Rect r, Color fill) {
        if (fill.a != 255) return false;
        const auto area = large_opaque_area(r);
        if (!area) return false;
        const std::uint32_t color = qPremultiply(to_qcolor(fill).rgba64()).toArgb32();
        held_.hold(area->first, area->second, {&color, 1});
        text_rows_ = 0;
        return true;
    }
    // An opaque gradient from top to bottom has one colour a row: the
    // platform paints a column of it (its own colours, rounded as it rounds
    // them), and the rows are filled here. The column keeps the target's
    // rows: the platform's colour of a row is worked out from its place in
    // fixed point, and a column moved up would round some rows otherwise.
    bool large_vertical_gradient(Rect r, const QLinearGradient& gradient) {
        const auto area = large_opaque_area(r);
        if (!area) return false;
        const PixelBounds b = area->second;
        if (b.empty()) return true;
        QImage column(1, b.y1, static_cast<const QImage*>(p_.device())->format());
        column.fill(0);
        {
            QPainter cp(&column);
            cp.setRenderHints(p_.renderHints());
            cp.setTransform(p_.deviceTransform() * QTransform::fromTranslate(-b.x0, 0));
            cp.fillRect(to_q(r), QBrush(gradient));
        }
        rows_.resize(static_cast<std::size_t>(b.y1 - b.y0));
        for (int y = b.y0; y < b.y1; ++y)
            rows_[static_cast<std::size_t>(y - b.y0)] = reinterpret_cast<const std::uint32_t*>(column.constScanLine(y))[0];
        held_.hold(area->first, b, rows_);
        text_rows_ = 0;
        return true;
    }

    void image(const RectShape& s, Rect r) {
        const QImage* img = caches_.textures.get(ctx_, s.texture);
        if (!img || s.fill.a == 0) return;
        const QRectF src(s.uv.min.x * img->width(), s.uv.min.y * img->height(), s.uv.width() * img->width(),
                         s.uv.height() * img->height());
        p_.save();
        p_.setRenderHint(QPainter::SmoothPixmapTransform,
                         ctx_.texture_filter(s.texture) == TextureFilter::Linear);
        const Color t = s.fill;
        if (t.r == t.a && t.g == t.a && t.b == t.a) {
            // White at some opacity: the texture as it is, faded.
            p_.setOpacity(p_.opacity() * t.a / 255.0);
            p_.drawImage(to_q(r), *img, src);
        } else {
            const QRect area = grid_.to_device(r).toAlignedRect();
            if (const QImage* tinted = tinted_image(s, *img, src, area.size())) {
                DevicePixels device(p_);
                p_.drawImage(area.topLeft(), *tinted);
            }
        }
        p_.restore();
    }
    // Sampled at the device's size first, then every premultiplied channel
    // multiplied by the tint's, which is the straight colour times the tint.
    // A texture drawn many times over in one tint (a glow) is made once per
    // paint.
    const QImage* tinted_image(const RectShape& s, const QImage& img, const QRectF& src, QSize size) {
        if (size.isEmpty()) return nullptr;
        const Tinted key{s.texture.value, ctx_.texture_version(s.texture), s.uv, size, s.fill, {}};
        for (const Tinted& t : tinted_)
            if (t.same(key)) return &t.image;
        QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::transparent);
        {
            QPainter sp(&scaled);
            sp.setRenderHint(QPainter::SmoothPixmapTransform, p_.testRenderHint(QPainter::SmoothPixmapTransform));
            sp.drawImage(QRectF(QPointF(), QSizeF(size)), img, src);
        }
        const Color tint = s.fill;
        // The channels of a 0xAARRGGBB pixel, from its low byte up.
        const std::uint32_t m[4] = {tint.b, tint.g, tint.r, tint.a};
        for (int y = 0; y < scaled.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(scaled.scanLine(y));
            for (int x = 0; x < scaled.width(); ++x) {
                const std::uint32_t px = row[x];
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c) {
                    const std::uint32_t v = (px >> (8 * c)) & 0xff;
                    out |= ((v * m[c] + 127) / 255) << (8 * c);
                }
                row[x] = out;
            }
        }
        if (tinted_.size() >= 8) tinted_.erase(tinted_.begin());
        tinted_.push_back(key);
        tinted_.back().image = std::move(scaled);
        return &tinted_.back().image;
    }
    // The stroke's band lies on whole pixels: inside or outside the snapped
    // edge, or centred on it.
    void stroke_rect(Rect r, const RectShape& s) {
        const int px = grid_.pixels(s.stroke.width);
        const float w = grid_.points(px);
        Rect line = r;
        switch (s.stroke.kind) {
            case StrokeKind::Inside:
                line = r.expand(-w / 2);
                break;
            case StrokeKind::Outside:
                line = r.expand(w / 2);
                break;
            case StrokeKind::Centered:
                line = {{grid_.middle_x(s.rect.min.x, px), grid_.middle_y(s.rect.min.y, px)},
                        {grid_.middle_x(s.rect.max.x, px), grid_.middle_y(s.rect.max.y, px)}};
                break;
        }
        if (s.radius > 0) {
            p_.setPen(pen_for(s.stroke, w));
            p_.setBrush(Qt::NoBrush);
            p_.drawRoundedRect(to_q(line), s.radius, s.radius);
            return;
        }
        // Four bands rather than a pen: a thin pen's ends leave the corner
        // pixels half covered.
        const Rect outer = line.expand(w / 2), inner = line.expand(-w / 2);
        const QColor c = to_qcolor(s.stroke.color);
        if (!inner.is_positive()) {
            p_.fillRect(to_q(outer), c);
            return;
        }
        p_.fillRect(to_q({outer.min, {outer.max.x, inner.min.y}}), c);
        p_.fillRect(to_q({{outer.min.x, inner.max.y}, outer.max}), c);
        p_.fillRect(to_q({{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}}), c);
        p_.fillRect(to_q({{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}), c);
    }
    // A horizontal or vertical line: a band of whole pixels, its middle on a
    // pixel's middle (odd widths) or edge (even widths), its ends on pixel
    // edges.
    void straight_line(Vec2 a, Vec2 b, const Stroke& stroke) {
        if (stroke.width <= 0 || stroke.color.a == 0) return;
        settle();
        const int px = grid_.pixels(stroke.width);
        const float half = grid_.points(px) / 2;
        Rect band;
        if (a.y == b.y) {
            const float y = grid_.middle_y(a.y, px);
            band = {{std::min(grid_.edge_x(a.x), grid_.edge_x(b.x)), y - half},
                    {std::max(grid_.edge_x(a.x), grid_.edge_x(b.x)), y + half}};
        } else {
            const float x = grid_.middle_x(a.x, px);
            band = {{x - half, std::min(grid_.edge_y(a.y), grid_.edge_y(b.y))},
                    {x + half, std::max(grid_.edge_y(a.y), grid_.edge_y(b.y))}};
        }
        if (!solid_band(band, stroke.color)) p_.fillRect(to_q(band), to_qcolor(stroke.color));
    }
    void flush_copies() {
        if (copies_.empty()) return;
        blend_image_copies(copy_target_, copies_, &held_);
        copies_.clear();
    }
    // The pixels of `area` inside the clip as the platform painter keeps
    // them: the clip's edges mapped in its own arithmetic and rounded each
    // on its own (a clip of float points can end a hair below a half).
    PixelBounds platform_clip(const RasterTarget& target, const QRect& area) const {
        PixelBounds b{std::max(area.left(), 0), std::max(area.top(), 0),
                      std::min(area.left() + area.width(), target.width),
                      std::min(area.top() + area.height(), target.height)};
        if (clip_ == Rect::everything()) return b;
        const QRectF c = p_.deviceTransform().mapRect(clip_to_q(clip_));
        const auto edge = [](qreal v, int hi) { return qRound(std::clamp<qreal>(v, -1, hi + 1)); };
        b.x0 = std::max(b.x0, edge(c.left(), target.width));
        b.y0 = std::max(b.y0, edge(c.top(), target.height));
        b.x1 = std::min(b.x1, edge(c.right(), target.width));
        b.y1 = std::min(b.y1, edge(c.bottom(), target.height));
        return b;
    }
    // A narrow band on whole pixels blended here: the platform painter
    // shares a translucent fill of many rows among its threads, which for a
    // band a few pixels wide costs more than the blend (a tall line waited
    // on two dozen handovers). The colour is the one the platform would
    // blend, its premultiplied bytes rounded as it rounds them.
    bool solid_band(Rect band, Color color) {
        auto target = direct_target();
        if (!target || p_.opacity() < 1) return false;
        const QRectF exact = grid_.to_device(band);
        const QRect area = exact.toAlignedRect();
        if (area.isEmpty() || std::min(area.width(), area.height()) > 16 || !on_whole_pixels(exact, area))
            return false;
        blend_solid_over(*target, platform_clip(*target, area), qPremultiply(to_qcolor(color).rgba64()).toArgb32());
        return true;
    }

    struct Tinted {
        std::uint64_t texture = 0;
        std::uint64_t version = 0;
        Rect uv{};
        QSize size{};
        Color tint{};
        QImage image{};
        bool same(const Tinted& o) const {
            return texture == o.texture && version == o.version && uv == o.uv && size == o.size && tint == o.tint;
        }
    };

    QPainter& p_;
    const Context& ctx_;
    PaintCaches caches_;
    std::vector<Tinted> tinted_{};
    struct Rounded {
        QSize size{};
        float radius = 0;
        Color fill{};
        QImage image{};
    };
    std::vector<Rounded> rounded_{};
    // Copies of `rounded_` images waiting to be blended into `copy_target_`.
    std::vector<ImageCopy> copies_{};
    RasterTarget copy_target_{};
    // Kept from frame to frame: their buffers are as large as a busy frame
    // needs.
    CoverageMask& mask_ = frame_mask();
    UnionRaster& union_ = frame_union();
    StrokePieces pieces_{};
    std::vector<Vec2> device_piece_{};
    std::vector<Vec2> circle_{};
    std::vector<Vec2> unit_circle_{};
    std::vector<std::uint32_t> rows_{};
    std::vector<GlyphSprites::Placed> placed_runs_{};
    std::vector<GlyphSprites::Landed> landed_{};
    // The last large opaque fill, its rows written as what paints over them
    // needs them; and the rows of a held fill the shape being painted may
    // reach, where it was to queue copies.
    HeldFill held_{};
    std::pair<int, int> reach_{};
    // Rows of the held fill written for texts so far, and how many may be.
    static constexpr int kHeldTextRows = 320;
    int text_rows_ = 0;
    PixelGrid grid_{};
    Rect clip_ = Rect::everything();
};

}  // namespace

QColor to_qcolor(Color c) {
    if (c.a == 0) return QColor(0, 0, 0, 0);
    auto un = [&](std::uint8_t v) { return std::min(255, (v * 255 + c.a / 2) / c.a); };
    return QColor(un(c.r), un(c.g), un(c.b), c.a);
}

const QImage* TextureCache::get(const Context& ctx, TextureId id) {
    const std::uint64_t version = ctx.texture_version(id);
    if (version == 0) return nullptr;
    const std::lock_guard lock(mutex_);
    auto it = images_.find(id.value);
    if (it != images_.end() && it->second.version == version) return &it->second.image;
    const Image* src = ctx.texture(id);
    QImage img(src->rgba.data(), src->width, src->height, src->width * 4, QImage::Format_RGBA8888);
    Entry entry{version, img.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    return &images_.insert_or_assign(id.value, std::move(entry)).first->second.image;
}

void TextureCache::sweep(const Context& ctx) {
    const std::lock_guard lock(mutex_);
    std::erase_if(images_, [&](const auto& e) { return ctx.texture_version(TextureId{e.first}) != e.second.version; });
}

void paint_frame(QPainter& painter, const FrameOutput& frame, const Context& ctx, PaintCaches caches, Rect area) {
    paint_layers(painter, frame.layers, ctx, caches, area);
}

void paint_layers(QPainter& painter, std::span<const LayerPaint> layers, const Context& ctx, PaintCaches caches,
                  Rect area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ShapePainter shapes(painter, ctx, caches);
    const QTransform base = painter.transform();
    for (const LayerPaint& layer : layers) {
        const LayerTransform& lt = layer.transform;
        QTransform t = base;
        t.translate(lt.offset.x, lt.offset.y);
        t.scale(lt.scale, lt.scale);
        painter.setTransform(t);
        shapes.begin_layer();
        const Rect reach = area == Rect::everything()
                               ? area
                               : Rect{(area.min - lt.offset) / lt.scale, (area.max - lt.offset) / lt.scale};
        std::optional<Rect> clip;
        for (std::size_t i = 0; i < layer.shapes.size(); ++i) {
            const ClippedShape& cs = layer.shapes[i];
            const Rect c = cs.clip.intersect(reach);
            if (!c.is_positive() || !shape_bounds(cs.shape).intersect(c).is_positive()) continue;
            if (i + 1 < layer.shapes.size() &&
                shapes.painted_over(cs, c, layer.shapes[i + 1], layer.shapes[i + 1].clip.intersect(reach)))
                continue;
            if (clip != c) {
                clip = c;
                painter.setClipRect(clip_to_q(c));
                shapes.set_clip(c);
            }
            shapes.before(cs.shape, c);
            std::visit(shapes, cs.shape);
        }
        shapes.finish_layer();
        painter.setClipping(false);
    }
    painter.setTransform(base);
}

}  // namespace ui_toolkit::qt
