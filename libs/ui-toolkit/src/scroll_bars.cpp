// The scroll bars of scroll areas: a thumb that drags the content and a track
// that pages it, along the right edge (vertical) and the bottom edge.
#include <algorithm>

#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {
namespace {

constexpr float edge_gap = 2;       // between the bar and the area's edge
constexpr float min_thumb = 18;     // shortest thumb, in points
constexpr float shown_excess = 0.5f;  // content larger than this shows a bar

float along(Vec2 v, bool vertical) {
    return vertical ? v.y : v.x;
}

}  // namespace

std::optional<Ui::ScrollBar> Ui::scroll_bar(Id id, Rect rect, Vec2 content_size, Vec2& offset, bool vertical) {
    const float view = vertical ? rect.height() : rect.width();
    const float content = along(content_size, vertical);
    if (content <= view + shown_excess) return std::nullopt;
    const Spacing& spacing = style(ctx_).spacing;
    const float width = spacing.scroll_bar_width;
    // Where both bars show, the vertical one stops above the horizontal one.
    const bool other = (vertical ? content_size.x - rect.width() : content_size.y - rect.height()) > shown_excess;
    ScrollBar bar;
    if (vertical) {
        bar.track = {{rect.max.x - width - edge_gap, rect.min.y + edge_gap},
                     {rect.max.x - edge_gap, rect.max.y - edge_gap - (other ? width + edge_gap : 0)}};
    } else {
        bar.track = {{rect.min.x + edge_gap, rect.max.y - width - edge_gap},
                     {rect.max.x - edge_gap - (other ? width + edge_gap : 0), rect.max.y - edge_gap}};
    }
    const float track_len = along(bar.track.size(), vertical);
    if (track_len <= 0) return std::nullopt;
    const float range = content - view;
    const float length = std::clamp(track_len * view / content, std::min(min_thumb, track_len), track_len);
    const float free = track_len - length;

    bar.response = interact(bar.track, id, Sense::click_and_drag());
    float& value = vertical ? offset.y : offset.x;
    if (bar.response.dragged && free > 0) value += along(bar.response.drag_delta, vertical) * range / free;
    auto thumb_at = [&](float v) {
        const float start = along(bar.track.min, vertical) + free * std::clamp(v / range, 0.0f, 1.0f);
        return vertical ? Rect{{bar.track.min.x, start}, {bar.track.max.x, start + length}}
                        : Rect{{start, bar.track.min.y}, {start + length, bar.track.max.y}};
    };
    if (bar.response.clicked && !bar.response.dragged) {
        // A click on the track beside the thumb pages towards the pointer.
        if (auto p = input_.pointer()) {
            const Rect thumb = thumb_at(value);
            const float at = along(to_layer(*p, layer()), vertical);
            if (at < along(thumb.min, vertical)) value -= view;
            if (at >= along(thumb.max, vertical)) value += view;
        }
    }
    value = std::clamp(value, 0.0f, range);
    bar.thumb = thumb_at(value);
    return bar;
}

void Ui::paint_scroll_bar(const ScrollBar& bar, Id id, bool vertical) {
    const Style& s = style(ctx_);
    const Visuals& v = s.visuals;
    const bool floating = s.spacing.floating_scroll_bars;
    const bool engaged = bar.response.hovered || bar.response.dragged;
    // A floating bar stays thin over the content until the pointer comes to it.
    const float wide = animate_bool(id.with("wide"), engaged || !floating, s.animation_time);
    const float thin = floating ? 0.5f : 1.0f;
    const float scale = thin + (1 - thin) * wide;
    auto narrow = [&](Rect r) {
        const float cut = (vertical ? r.width() : r.height()) * (1 - scale);
        return vertical ? Rect{{r.min.x + cut, r.min.y}, r.max} : Rect{{r.min.x, r.min.y + cut}, r.max};
    };
    Painter p = painter();
    const float radius = s.spacing.scroll_bar_width / 2;
    if (!floating || wide > 0) p.rect(narrow(bar.track), radius, v.extreme_bg.faded(floating ? wide : 1.0f));
    const Color thumb = bar.response.dragged   ? v.active.fg_stroke.color.faded(0.7f)
                        : bar.response.hovered ? v.hovered.fg_stroke.color.faded(0.55f)
                                               : v.inactive.fg_stroke.color.faded(0.4f);
    p.rect(narrow(bar.thumb), radius * scale, thumb);
}

}  // namespace ui_toolkit
