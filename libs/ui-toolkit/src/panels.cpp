#include "ui_toolkit/panels.hpp"

#include <algorithm>

namespace ui_toolkit {
namespace {

bool panel_is_horizontal(PanelSide side) {
    return side == PanelSide::Top || side == PanelSide::Bottom;
}

// The strip of `from` that a panel of `size` takes on its side.
Rect panel_strip(Rect from, PanelSide side, float size) {
    switch (side) {
        case PanelSide::Top:
            return {from.min, {from.max.x, from.min.y + size}};
        case PanelSide::Bottom:
            return {{from.min.x, from.max.y - size}, from.max};
        case PanelSide::Left:
            return {from.min, {from.min.x + size, from.max.y}};
        case PanelSide::Right:
            return {{from.max.x - size, from.min.y}, from.max};
    }
    return from;
}

Rect panel_rest(Rect from, PanelSide side, Rect taken) {
    switch (side) {
        case PanelSide::Top:
            return {{from.min.x, taken.max.y}, from.max};
        case PanelSide::Bottom:
            return {from.min, {from.max.x, taken.min.y}};
        case PanelSide::Left:
            return {{taken.max.x, from.min.y}, from.max};
        case PanelSide::Right:
            return {from.min, {taken.min.x, from.max.y}};
    }
    return from;
}

// Runs the body inside the panel's margin, over its fill. The content is
// clipped to the whole panel, not its margin: a widget may reach over the
// margin to the panel's edge (the title bar's caption buttons do).
Rect panel_body(Ui& ui, Id id, Rect outer, Margin margin, Color fill, const std::function<void(Ui&)>& body) {
    auto painter = ui.painter();
    painter.rect(outer, 0, fill);
    return ui.scope(id, inset(outer, margin), outer.intersect(ui.clip_rect()), body);
}

}  // namespace

Rect inset(Rect rect, Margin margin) {
    Rect r{{rect.min.x + margin.left, rect.min.y + margin.top},
           {rect.max.x - margin.right, rect.max.y - margin.bottom}};
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

Rect PanelLayout::side(Ui& ui, const PanelOptions& options, const std::function<void(Ui&)>& body) {
    const bool horizontal = panel_is_horizontal(options.side);
    const float room = std::max(horizontal ? remaining_.height() : remaining_.width(), 0.0f);
    const float margins =
        horizontal ? options.margin.top + options.margin.bottom : options.margin.left + options.margin.right;
    const Id size_key = options.id.with("panel-size");
    const bool measured_first = options.side == PanelSide::Top || options.side == PanelSide::Left;

    float size = options.exact_size.value_or(options.min_size);
    if (!options.exact_size && !measured_first) size = ui.memory().get_or<float>(size_key, options.min_size);
    size = std::clamp(size, 0.0f, room);

    if (options.exact_size) {
        const Rect outer = panel_strip(remaining_, options.side, size);
        panel_body(ui, options.id, outer, options.margin, options.fill, body);
        remaining_ = panel_rest(remaining_, options.side, outer);
        return outer;
    }

    // Sized by the content: lay it out in all the room there is, then take
    // as much as it used. The fill goes under the content, so its place in
    // the draw list is kept before the content is drawn.
    auto painter = ui.painter();
    const std::size_t fill_slot = painter.reserve();
    const Rect room_rect = panel_strip(remaining_, options.side, measured_first ? room : size);
    const Rect used = ui.scope(options.id, inset(room_rect, options.margin), room_rect.intersect(ui.clip_rect()), body);
    const float content = horizontal ? used.height() : used.width();
    const float wanted = std::clamp(std::max(content + margins, options.min_size), 0.0f, room);
    if (measured_first) {
        size = wanted;
    } else if (wanted != size) {
        ui.memory().insert(size_key, wanted);
        ui.request_discard();
    }
    const Rect outer = panel_strip(remaining_, options.side, size);
    painter.replace(fill_slot, RectShape{.rect = outer, .fill = options.fill});
    remaining_ = panel_rest(remaining_, options.side, outer);
    return outer;
}

Rect PanelLayout::central(Ui& ui, Id id, Margin margin, Color fill, const std::function<void(Ui&)>& body) {
    const Rect outer = remaining_;
    panel_body(ui, id, outer, margin, fill, body);
    remaining_ = {outer.max, outer.max};
    return outer;
}

}  // namespace ui_toolkit
