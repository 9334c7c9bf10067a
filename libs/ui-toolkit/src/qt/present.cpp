// Puts a window's frame on screen: only the parts whose drawing changed
// since the frame the backing store holds are painted and flushed.
#include <QBackingStore>
#include <QRegion>
#include <cmath>

#include "qt/application_impl.hpp"
#include "ui_toolkit/damage.hpp"

namespace ui_toolkit {
namespace {

// More parts than this are painted as fewer, larger ones.
constexpr std::size_t max_parts = 8;

// True when the bottom layer starts with an opaque rectangle over the whole
// window: the window's own clear colour would be painted over at once.
bool covers_window(const FrameOutput& frame, QSize logical, float zoom) {
    if (frame.layers.empty() || frame.layers.front().shapes.empty()) return false;
    const LayerPaint& bottom = frame.layers.front();
    if (bottom.transform.scale != 1 || !(bottom.transform.offset == Vec2{})) return false;
    const ClippedShape& first = bottom.shapes.front();
    auto* r = std::get_if<RectShape>(&first.shape);
    if (!r || r->fill.a != 255 || r->radius > 0 || r->texture.value != 0) return false;
    const Rect window{{0, 0}, Vec2{static_cast<float>(logical.width()), static_cast<float>(logical.height())} / zoom};
    auto contains = [&](const Rect& outer) {
        return outer.min.x <= window.min.x && outer.min.y <= window.min.y && outer.max.x >= window.max.x &&
               outer.max.y >= window.max.y;
    };
    return contains(r->rect) && contains(first.clip);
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

}  // namespace

void Application::Impl::paint(Window& w, QPaintDevice& device, QSize logical, const std::vector<QRect>& parts) {
    if (text->fonts_generation() != sprites_fonts_generation) {
        glyph_sprites.clear();
        sprites_fonts_generation = text->fonts_generation();
    }
    QPainter p(&device);
    const float zoom = ctx.zoom();
    const bool skip_clear = covers_window(w.last, logical, zoom);
    for (const QRect& part : parts) {
        p.setClipRect(part);
        if (!skip_clear) p.fillRect(part, qt::to_qcolor(w.options.clear_color));
        p.save();
        p.scale(zoom, zoom);
        const Rect area{Vec2{static_cast<float>(part.left()), static_cast<float>(part.top())} / zoom,
                        Vec2{static_cast<float>(part.left() + part.width()), static_cast<float>(part.top() + part.height())} /
                            zoom};
        qt::paint_frame(p, w.last, ctx, {textures, shadows, &glyph_sprites}, area);
        p.restore();
    }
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
    const QRect whole(QPoint(), size);
    if (n.full_repaint || size != w.painted_size || zoom != w.painted_zoom || ratio != w.painted_ratio) {
        w.full_repaint = true;
    }
    auto texture_changed = [&](TextureId t) {
        auto it = w.painted_textures.find(t.value);
        return it == w.painted_textures.end() || it->second != ctx.texture_version(t);
    };
    std::vector<Rect> damage = frame_damage(before, w.last, texture_changed);
    const bool drawing_changed = !damage.empty();
    std::vector<QRect> parts;
    if (w.full_repaint) {
        parts.push_back(whole);
    } else {
        for (const Rect& r : merge_damage(std::move(damage), max_parts)) {
            // Whole logical pixels, one more on each side for smoothed edges
            // and shapes moved onto the pixel grid.
            const QRect px(QPoint(static_cast<int>(std::floor(r.min.x * zoom)) - 1,
                                  static_cast<int>(std::floor(r.min.y * zoom)) - 1),
                           QPoint(static_cast<int>(std::ceil(r.max.x * zoom)), static_cast<int>(std::ceil(r.max.y * zoom))));
            const QRect part = px.intersected(whole);
            if (!part.isEmpty()) parts.push_back(part);
        }
    }
    const Clock::time_point painting = Clock::now();
    if (!parts.empty()) {
        QRegion region;
        for (const QRect& part : parts)
            region += part;
        QBackingStore& store = n.backing_store();
        if (store.size() != size) store.resize(size);
        store.beginPaint(region);
        if (QPaintDevice* device = store.paintDevice()) paint(w, *device, size, parts);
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
    w.painted_pixels = 0;
    for (const QRect& part : parts)
        w.painted_pixels += static_cast<std::uint64_t>(part.width()) * static_cast<std::uint64_t>(part.height());
    return drawing_changed;
}

}  // namespace ui_toolkit
