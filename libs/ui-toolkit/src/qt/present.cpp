// Puts a window's frame on screen: only the parts whose drawing changed
// since the frame the backing store holds are painted and flushed.
#include <QBackingStore>
#include <QRegion>
#include <cmath>
#include <optional>
#include <span>

#include "qt/application_impl.hpp"
#include "qt/banded_paint.hpp"
#include "ui_toolkit/damage.hpp"

namespace ui_toolkit {
namespace {

// More parts than this are painted as fewer, larger ones.
constexpr std::size_t max_parts = 8;

// True when the layer starts with an opaque rectangle over the whole
// window: whatever lies under it is painted over at once.
bool covers_window(const LayerPaint& layer, QSizeF logical, float zoom) {
    if (layer.shapes.empty()) return false;
    if (layer.transform.scale != 1 || !(layer.transform.offset == Vec2{})) return false;
    const ClippedShape& first = layer.shapes.front();
    auto* r = std::get_if<RectShape>(&first.shape);
    if (!r || r->fill.a != 255 || r->radius > 0 || r->texture.value != 0) return false;
    const Rect window{{0, 0}, Vec2{static_cast<float>(logical.width()), static_cast<float>(logical.height())} / zoom};
    auto contains = [&](const Rect& outer) {
        return outer.min.x <= window.min.x && outer.min.y <= window.min.y && outer.max.x >= window.max.x &&
               outer.max.y >= window.max.y;
    };
    return contains(r->rect) && contains(first.clip);
}

// The topmost layer above the bottom one that starts by covering the whole
// window opaquely (a full-window scene over a page and its dialog): the
// layers under it cannot show. None: every layer may.
std::optional<std::size_t> opaque_cover(std::span<const LayerPaint> layers, QSizeF logical, float zoom) {
    for (std::size_t i = layers.size(); i-- > 1;)
        if (covers_window(layers[i], logical, zoom)) return i;
    return std::nullopt;
}

void note_textures(const FrameOutput& frame, const Context& ctx, std::unordered_map<std::uint64_t, std::uint64_t>& out) {
    out.clear();
    for (const LayerPaint& l : frame.layers) {
        for (const ClippedShape& s : l.shapes) {
            TextureId t;
            if (auto* r = std::get_if<RectShape>(&s.shape)) t = r->texture;
            if (auto* m = std::get_if<MeshShape>(&s.shape)) t = m->texture;
            if (t.value != 0) out[t.value] = ctx.texture_version(t);
        }
    }
}

// The window's device pixels of parts of it (in points times the zoom), one
// more on each side for smoothed edges and shapes moved onto the pixel grid.
std::vector<QRect> pixel_parts(std::vector<Rect> damage, float zoom, const QRect& whole) {
    std::vector<QRect> parts;
    for (const Rect& r : merge_damage(std::move(damage), max_parts)) {
        const QRect px(QPoint(static_cast<int>(std::floor(r.min.x * zoom)) - 1,
                              static_cast<int>(std::floor(r.min.y * zoom)) - 1),
                       QPoint(static_cast<int>(std::ceil(r.max.x * zoom)), static_cast<int>(std::ceil(r.max.y * zoom))));
        const QRect part = px.intersected(whole);
        if (!part.isEmpty()) parts.push_back(part);
    }
    return parts;
}

// The whole logical pixels that hold every device pixel of a window of
// that size.
QRect covering_rect(QSizeF logical) {
    return QRect(0, 0, static_cast<int>(std::ceil(logical.width())), static_cast<int>(std::ceil(logical.height())));
}

std::uint64_t pixels_of(const std::vector<QRect>& parts) {
    std::uint64_t n = 0;
    for (const QRect& part : parts)
        n += static_cast<std::uint64_t>(part.width()) * static_cast<std::uint64_t>(part.height());
    return n;
}

}  // namespace

void Application::Impl::paint(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts) {
    paint(w, device, logical, parts, w.last.layers, nullptr);
}

void Application::Impl::paint(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts,
                              std::span<const LayerPaint> layers, const QImage* under) {
    if (text->fonts_generation() != sprites_fonts_generation) {
        glyph_sprites.clear();
        sprites_fonts_generation = text->fonts_generation();
    }
    const float zoom = ctx.zoom();
    const bool skip_clear = under || (!layers.empty() && covers_window(layers.front(), logical, zoom));
    const auto paint_part = [&](QPainter& p, const QRect& part) {
        p.setClipRect(part);
        if (under) {
            // The kept pixels copied one to one, in device pixels.
            const qreal ratio = under->devicePixelRatio();
            p.save();
            p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const QRect pixels(QPoint(static_cast<int>(part.left() * ratio), static_cast<int>(part.top() * ratio)),
                               QSize(static_cast<int>(part.width() * ratio), static_cast<int>(part.height() * ratio)));
            // The target's size given too: from a point alone Qt sizes the
            // copy by the image's own ratio, so at 2x the kept window landed
            // in the top-left quarter at half its size.
            p.drawImage(QRectF(pixels), *under, QRectF(pixels));
            p.restore();
        } else if (!skip_clear) {
            p.fillRect(part, qt::to_qcolor(w.options.clear_color));
        }
        p.save();
        p.scale(zoom, zoom);
        const Rect area{Vec2{static_cast<float>(part.left()), static_cast<float>(part.top())} / zoom,
                        Vec2{static_cast<float>(part.left() + part.width()), static_cast<float>(part.top() + part.height())} /
                            zoom};
        qt::paint_layers(p, layers, ctx, {textures, shadows, &glyph_sprites}, area);
        p.restore();
    };
    auto* image = device.devType() == QInternal::Image ? static_cast<QImage*>(&device) : nullptr;
    std::optional<QPainter> one;
    for (const QRect& part : parts) {
        const int bands = image ? qt::paint_bands(*image, part, layers, most_paint_bands) : 1;
        if (bands > 1) {
            // No painter over the whole image while the bands paint its rows.
            one.reset();
            qt::paint_in_bands(*image, part, bands, paint_part);
            ++w.banded_parts;
            continue;
        }
        if (!one) one.emplace(&device);
        paint_part(*one, part);
    }
}

void Application::Impl::paint_window(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts,
                                     const TextureChanged& texture_changed) {
    const float zoom = ctx.zoom();
    if (const auto top = opaque_cover(w.last.layers, logical, zoom)) {
        // Only the covering layer and those above it are painted; the pixels
        // kept under a dialog's scrim would be painted over too.
        const std::span<const LayerPaint> shown = std::span<const LayerPaint>(w.last.layers).subspan(*top);
        w.below.reset();
        w.covered_layers = *top;
        paint(w, device, logical, parts, shown, nullptr);
        return;
    }
    w.covered_layers = 0;
    const QRect whole = covering_rect(logical);
    const Rect window{{0, 0}, Vec2{static_cast<float>(logical.width()), static_cast<float>(logical.height())} / zoom};
    const std::optional<std::size_t> cover = qt::cover_layer(w.last, window);
    QImage* image = device.devType() == QInternal::Image ? static_cast<QImage*>(&device) : nullptr;
    const qreal ratio = device.devicePixelRatioF();
    // Kept pixels stand for the frame's bottom layers while the window keeps
    // its size, scale and clear colour and shows the same layers under its
    // cover; at a fractional scale parts do not end on whole device pixels.
    const bool can_keep = image && ratio == std::round(ratio);
    if (w.below && (!can_keep || w.below->image.size() != image->size() ||
                    w.below->image.format() != image->format() || w.below->image.devicePixelRatio() != ratio ||
                    !(w.below->clear == w.options.clear_color) || !qt::bottom_layers_of(w.below->layers, w.last) ||
                    (cover && *cover != w.below->layers.size())))
        w.below.reset();
    if (!w.below && cover && can_keep && 2 * pixels_of(parts) >= pixels_of({whole})) {
        // The cover came (or changed) in a frame that repaints most of the
        // window anyway: what lies under it is painted once, whole.
        w.below.emplace();
        w.below->image = QImage(image->size(), image->format());
        w.below->image.setDevicePixelRatio(ratio);
        w.below->layers.assign(w.last.layers.begin(), w.last.layers.begin() + static_cast<std::ptrdiff_t>(*cover));
        w.below->clear = w.options.clear_color;
        paint(w, w.below->image, logical, {whole}, w.below->layers, nullptr);
    } else if (w.below) {
        const std::span<const LayerPaint> bottom(w.last.layers.data(), w.below->layers.size());
        std::vector<QRect> changed = pixel_parts(layers_damage(w.below->layers, bottom, texture_changed), zoom, whole);
        if (4 * pixels_of(changed) >= pixels_of({whole})) {
            // Much of what lies under the cover changed (a page laid out
            // anew): painting it there, in parts that each walk the layers
            // again, and copying it over would cost more than painting the
            // frame's parts as they are.
            w.below.reset();
        } else if (!changed.empty()) {
            paint(w, w.below->image, logical, changed, bottom, nullptr);
            w.below->layers.assign(bottom.begin(), bottom.end());
        }
    }
    if (w.below) {
        const std::span<const LayerPaint> above(w.last.layers.begin() + static_cast<std::ptrdiff_t>(w.below->layers.size()),
                                                w.last.layers.end());
        paint(w, device, logical, parts, above, &w.below->image);
    } else {
        paint(w, device, logical, parts);
    }
    // Taken away with the cover: the frame that took it used it.
    if (!cover) w.below.reset();
}

bool Application::Impl::present(Window& w, const FrameOutput& before) {
    qt::NativeWindow& n = *w.native;
    if (!n.isExposed()) {
        w.full_repaint = true;
        return false;
    }
    const QSize size = n.size();
    const float zoom = ctx.zoom();
    const qreal ratio = n.devicePixelRatio();
    const QSizeF logical = qt::device_logical_size(size, ratio);
    // Painted to the last device pixel, which may lie past the whole
    // logical size (see `device_logical_size`).
    const QRect whole = covering_rect(logical);
    if (n.full_repaint || size != w.painted_size || zoom != w.painted_zoom || ratio != w.painted_ratio) {
        w.full_repaint = true;
    }
    auto texture_changed = [&](TextureId t) {
        auto it = w.painted_textures.find(t.value);
        return it == w.painted_textures.end() || it->second != ctx.texture_version(t);
    };
    std::vector<Rect> damage = frame_damage(before, w.last, texture_changed);
    const bool drawing_changed = !damage.empty();
    if (w.full_repaint) w.below.reset();
    const std::vector<QRect> parts = w.full_repaint ? std::vector<QRect>{whole} : pixel_parts(std::move(damage), zoom, whole);
    const Clock::time_point painting = Clock::now();
    if (!parts.empty()) {
        // The store's region in its own logical pixels, which Qt rounds out
        // to the device pixels past them.
        QRegion region;
        for (const QRect& part : parts)
            region += part.intersected(QRect(QPoint(), size));
        QBackingStore& store = n.backing_store();
        if (store.size() != size) store.resize(size);
        store.beginPaint(region);
        if (QPaintDevice* device = store.paintDevice()) paint_window(w, *device, logical, parts, texture_changed);
        store.endPaint();
        glyph_sprites.end_frame();
        store.flush(region);
    }
    w.last_paint = Clock::now() - painting;
    w.full_repaint = false;
    n.full_repaint = false;
    w.painted_size = size;
    w.painted_zoom = zoom;
    w.painted_ratio = ratio;
    note_textures(w.last, ctx, w.painted_textures);
    ++w.presents;
    w.painted_pixels = pixels_of(parts);
    return drawing_changed;
}

}  // namespace ui_toolkit
