// The card frame and the labels of the per-host monitoring views.
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_desktop {

// Supplies the card, labels, wrapping label row and bar that the monitoring views are built from.
// The helpers share one pattern: measure the content, allocate that room in the caller's Ui, paint
// into the allocated rectangle and describe the content for accessibility. The card differs in
// that it runs its body first and takes its height from what the body used. No state survives a
// call.
constexpr float kMonitorFrameMargin = 12;

// One line height per text size, so a Latin title and a Korean one side by
// side take the same room and the rows under them line up.
static float monitor_frame_line_height(float size) {
    // Rounds up to a whole number: size 12 gives 16.8 and so 17, size 13 gives 18.2 and so 19.
    return std::ceil(size * 1.4f);
}

// Runs the body in an inset child, then allocates the card around what it used. The painter slot
// must be reserved before the body paints, or the fill would cover the content.
ui_toolkit::Rect monitor_frame(ui_toolkit::Ui& ui, ui_toolkit::Id id, const std::function<void(ui_toolkit::Ui&)>& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect room = ui.available();
    auto painter = ui.painter();
    // The frame is painted under the content once its height is known.
    const std::size_t slot = painter.reserve();
    // Insets the left, right and top only. The bottom stays open because the height isn't known
    // yet; its margin is added with the allocation below.
    const ui_toolkit::Rect inner{{room.min.x + kMonitorFrameMargin, room.min.y + kMonitorFrameMargin},
                                 {room.max.x - kMonitorFrameMargin, room.max.y}};
    const ui_toolkit::Rect used = ui.child(inner, id, body);
    // A body that used nothing counts as 0, which leaves a card of just the two margins, 24 high.
    // Content of 100 gives 124.
    const float content = used.max.y > inner.min.y ? used.max.y - inner.min.y : 0.0f;
    const ui_toolkit::Rect frame = ui.allocate({room.width(), content + 2 * kMonitorFrameMargin});
    painter.replace(
        slot, ui_toolkit::RectShape{
                  .rect = kestrune_ui_kit::snap_rect(frame, ui.pixels_per_point()),
                  .radius = kestrune_ui_kit::corner_radius(8),
                  .fill = palette.bg_surface,
                  .stroke = {.width = 1, .color = palette.border_strong, .kind = ui_toolkit::StrokeKind::Inside}});
    // This is the allocated rectangle; the painted one is snapped to pixels and may differ
    // slightly.
    return frame;
}

// Asks for the bold family only when form_bold_family reports one; otherwise the format keeps its
// default family.
ui_toolkit::TextFormat monitor_title_format(float size, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format{.size = size};
    if (vorlinth_app_widgets::form_bold_family()) format.family = "bold";
    format.color = color;
    return format;
}

ui_toolkit::Rect monitor_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format) {
    // Read before the format is moved into the job on the next line. The same order matters in
    // monitor_cut_label.
    const float size = format.size;
    auto job = ui_toolkit::TextJob::simple(text, std::move(format));
    job.line_height = monitor_frame_line_height(size);
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    const auto laid = ui.layout(job);
    const ui_toolkit::Rect rect = ui.allocate(laid->size);
    ui.painter().text(rect.min, laid);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, rect);
    return rect;
}

// The single-row counterpart of monitor_label: text that doesn't fit is cut, and only then does
// hovering show it whole.
ui_toolkit::Rect monitor_cut_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format) {
    const float width = std::max(ui.available().width(), 1.0f);
    const float size = format.size;
    auto job = ui_toolkit::TextJob::simple(text, std::move(format));
    job.line_height = monitor_frame_line_height(size);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = width;
    const auto laid = ui.layout(job);
    // Never claims more than the available width, even if the layout reports a wider row.
    const ui_toolkit::Rect rect = ui.allocate({std::min(laid->size.x, width), laid->size.y});
    ui.painter().text(rect.min, laid);
    const ui_toolkit::Id id = ui.next_auto_id();
    const auto hover = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    if (laid->elided)
        kestrune_ui_kit::hover_tooltip(ui, hover, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
                                       text);
    ui.describe(id, ui_toolkit::AccessRole::Label, text, rect);
    return rect;
}

// Places labels left to right and breaks to a new line when one doesn't fit. It needs two passes,
// since a line's height is known only once all its items are placed.
ui_toolkit::Rect monitor_flow_row(ui_toolkit::Ui& ui, std::span<const MonitorFlowItem> items, float gap) {
    const ui_toolkit::Rect room = ui.available();
    const float width = std::max(room.width(), 1.0f);
    // The text pointer refers to the caller's items, so these records must not outlive the call.
    struct Placed {
        std::shared_ptr<const ui_toolkit::Galley> galley;
        float x = 0;
        std::size_t line = 0;
        const std::string* text = nullptr;
    };
    std::vector<Placed> placed;
    // Starts with one empty line, so back() is valid for the first item.
    std::vector<float> line_heights{0};
    float x = 0;
    for (const auto& item : items) {
        auto job = ui_toolkit::TextJob::simple(item.text, item.format);
        job.line_height = monitor_frame_line_height(item.format.size);
        job.wrap_width = width;
        auto galley = ui.layout(job);
        // The x > 0 test keeps an item that fills the width from leaving an empty line before it.
        // With width 200 and gap 10, items of 90 and 90 end at 190; a third of 50 would start at
        // 200 and goes to the next line.
        if (x > 0 && x + galley->size.x > width) {
            x = 0;
            line_heights.push_back(0);
        }
        line_heights.back() = std::max(line_heights.back(), galley->size.y);
        placed.push_back({galley, x, line_heights.size() - 1, &item.text});
        x += galley->size.x + gap;
    }
    std::vector<float> line_tops;
    float top = 0;
    for (const float height : line_heights) {
        line_tops.push_back(top);
        top += height + gap;
    }
    // Removes the gap added after the last line. Heights 17 and 20 with gap 8 give tops 0 and 25
    // and a total of 45; no items give 0.
    const float height = line_heights.empty() ? 0 : top - gap;
    const ui_toolkit::Rect rect = ui.allocate({width, std::max(height, 0.0f)});
    auto painter = ui.painter();
    for (const auto& p : placed) {
        // Centres each item vertically in its line, so sizes can be mixed.
        const ui_toolkit::Vec2 at{rect.min.x + p.x,
                                  rect.min.y + line_tops[p.line] + (line_heights[p.line] - p.galley->size.y) / 2};
        painter.text(at, p.galley);
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, *p.text,
                    ui_toolkit::Rect::from_min_size(at, p.galley->size));
    }
    return rect;
}

void monitor_bar(ui_toolkit::Ui& ui, float fraction, float height, ui_toolkit::Color fill) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect track =
        kestrune_ui_kit::snap_rect(ui.allocate({ui.available().width(), height}), ui.pixels_per_point());
    const ui_toolkit::Id id = ui.next_auto_id();
    auto painter = ui.painter();
    painter.rect(track, height / 2, palette.bg_hover);
    // NaN is caught first because clamp would pass it through to the progress description. The
    // painted fill and the described value both use this result.
    const float shown = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    if (shown > 0)
        painter.rect(ui_toolkit::Rect::from_min_size(track.min, {shown * track.width(), track.height()}), height / 2,
                     fill);
    ui.describe_progress(id, shown, track);
}

}  // namespace vorlinth_desktop
