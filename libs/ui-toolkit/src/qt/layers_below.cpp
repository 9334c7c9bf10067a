#include "qt/layers_below.hpp"

#include <algorithm>

namespace ui_toolkit::qt {
namespace {

// The least share of the window a fill must cover to count as a cover: a
// scrim leaves at most a title bar out; a smaller translucent fill (a
// popup's backdrop, a highlight) is not worth a window's pixels kept.
constexpr float kCoverShare = 0.5f;

float area(const Rect& r) {
    return std::max(0.0f, r.width()) * std::max(0.0f, r.height());
}

bool starts_with_cover(const LayerPaint& layer, Rect window) {
    if (layer.shapes.empty() || layer.transform.scale != 1 || !(layer.transform.offset == Vec2{})) return false;
    const ClippedShape& first = layer.shapes.front();
    const auto* r = std::get_if<RectShape>(&first.shape);
    if (!r || r->radius > 0 || r->texture.value != 0 || r->fill.a == 0 || r->fill.a == 255) return false;
    const Rect covered = r->rect.intersect(first.clip).intersect(window);
    return covered.is_positive() && area(covered) >= kCoverShare * area(window);
}

}  // namespace

std::optional<std::size_t> cover_layer(const FrameOutput& frame, Rect window) {
    for (std::size_t i = frame.layers.size(); i-- > 1;)
        if (starts_with_cover(frame.layers[i], window)) return i;
    return std::nullopt;
}

bool bottom_layers_of(const std::vector<LayerPaint>& layers, const FrameOutput& frame) {
    if (layers.size() > frame.layers.size()) return false;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (!(layers[i].layer == frame.layers[i].layer)) return false;
    return true;
}

}  // namespace ui_toolkit::qt
