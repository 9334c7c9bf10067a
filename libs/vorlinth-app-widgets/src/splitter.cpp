/*
 * Computes where a divider stands between two panes and lets the user move it. position turns a
 * value into an offset, handle_rect turns that into rectangles, and value_from_pointer goes back
 * from the pointer to a value. show ties them together: it takes the interaction on the grab area,
 * updates the value and paints the line at its new place. Depending on the mode, the value is a
 * distance from the start, a fraction, or a distance from the end.
 */
#include "vorlinth_app_widgets/splitter.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"

namespace vorlinth_app_widgets {
namespace {

// A change must exceed this to be written and reported.
constexpr float kSplitEpsilon = 1.1920929e-7f;
constexpr float kGrabReach = 4;

// The rectangle with x and y exchanged: stacked splits are side-by-side
// splits of the transposed rectangle.
ui_toolkit::Rect split_transposed(ui_toolkit::Rect r) {
    return {{r.min.y, r.min.x}, {r.max.y, r.max.x}};
}

float split_clamped_value(const Splitter& s, float value) {
    // Clamping cannot repair NaN, so a value that is not finite falls back to the default.
    if (!std::isfinite(value)) return s.default_value;
    return std::clamp(value, s.value_min, s.value_max);
}

}  // namespace

float Splitter::position(float length, float value) const {
    const float v = split_clamped_value(*this, value);
    // One point belongs to the line itself; the panes share the rest.
    const float available = std::max(length - 1, 0.0f);
    if (available < first_min + second_min) {
        const float both = first_min + second_min;
        // When both minimums do not fit, the space is shared in their proportion. With minimums
        // 100 and 200 and a length of 151, the first pane gets 150 * 100 / 300 = 50.
        return std::round(both > 0 ? available * first_min / both : available * 0.5f);
    }
    float raw = v;
    // With a length of 401 there are 400 points to share: a fraction of 0.25 gives 100, and a
    // distance of 120 from the end gives 280. The pane minimums then limit the result.
    if (mode == SplitMode::Fraction) raw = v * available;
    if (mode == SplitMode::FromEnd) raw = available - v;
    return std::round(std::min(std::max(raw, first_min), available - second_min));
}

SplitRects Splitter::handle_rect(ui_toolkit::Rect rect, float value) const {
    const ui_toolkit::Rect r = stacked ? split_transposed(rect) : rect;
    const float d = r.min.x + position(r.width(), value);
    // The line is one point thick, or thinner when the rectangle itself is. The grab area adds 4
    // points on each side, making 9 for a normal line, and overlaps both panes.
    const float g = d + std::min(r.width(), 1.0f);
    SplitRects out{
        .first = {r.min, {d, r.max.y}},
        .line = {{d, r.min.y}, {g, r.max.y}},
        .second = {{g, r.min.y}, r.max},
        .grab = {{d - kGrabReach, r.min.y}, {g + kGrabReach, r.max.y}},
    };
    // The parts were computed on the transposed rectangle and have to be turned back.
    if (stacked) {
        for (ui_toolkit::Rect* part : {&out.first, &out.line, &out.second, &out.grab})
            *part = split_transposed(*part);
    }
    return out;
}

std::optional<float> Splitter::value_from_pointer(ui_toolkit::Rect rect, float pointer) const {
    const float length = stacked ? rect.height() : rect.width();
    const float start = stacked ? rect.min.y : rect.min.x;
    // At least 1, because the fraction mode divides by it.
    const float span = std::max(length - 1, 1.0f);
    const float low = std::min(first_min, span);
    const float high = std::max(span - second_min, 0.0f);
    // The minimums do not fit together, so no pointer position makes sense and the value is left
    // alone.
    if (low > high) return std::nullopt;
    // The half point puts the middle of the line under the pointer: from a start of 0, a pointer
    // at 300.5 gives 300. With a span of 400 that is a fraction of 0.75, or 100 from the end.
    const float q = std::clamp(std::round(pointer - 0.5f - start), low, high);
    float value = q;
    if (mode == SplitMode::Fraction) value = q / span;
    if (mode == SplitMode::FromEnd) value = span - q;
    return split_clamped_value(*this, value);
}

SplitterResponse Splitter::show(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, float& value, ui_toolkit::Color normal,
                                ui_toolkit::Color active, const kestrune_ui_kit::WidgetTheme& theme) const {
    // Hit testing uses the value from before this call, where the divider was last placed.
    const SplitRects rects = handle_rect(rect, value);
    const ui_toolkit::Response r = ui.interact(rects.grab, id, ui_toolkit::Sense::click_and_drag());
    if (!hover_text.empty()) kestrune_ui_kit::hover_tooltip(ui, r, theme, hover_text);

    SplitterResponse out;
    out.hovered = r.hovered;
    out.dragging = r.dragged;
    const bool engaged = r.hovered || r.dragged || r.pressed;
    if (engaged)
        ui.set_cursor(stacked ? ui_toolkit::CursorShape::ResizeVertical : ui_toolkit::CursorShape::ResizeHorizontal);

    // A value that is not a finite number is always replaced, whatever the
    // new one is: it must not survive a drag.
    auto write = [&](float next) {
        if (!std::isfinite(value) || std::abs(next - value) > kSplitEpsilon) {
            value = next;
            out.changed = true;
        }
    };
    if (const auto pointer = ui.input().pointer(); r.dragged && pointer) {
        if (const auto next = value_from_pointer(rect, stacked ? pointer->y : pointer->x)) write(*next);
    }
    // A reset counts as finished even if the value was already the default; changed is set only
    // when it differs.
    if (r.double_clicked) {
        write(default_value);
        out.reset = true;
        out.finished = true;
    }
    if (r.drag_stopped) out.finished = true;

    auto painter = ui.painter();
    // The rectangles are computed again because the value may just have changed; the earlier ones
    // would draw the line behind the pointer.
    paint_hairline(painter, stacked, handle_rect(rect, value).line, engaged ? active : normal);
    return out;
}

}  // namespace vorlinth_app_widgets
