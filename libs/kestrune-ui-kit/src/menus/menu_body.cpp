/*
 * Draws the body of a popup menu, either in full or as a viewport that scrolls by whole rows
 * beside a thumb. popup_body works out the height limit, picks plain or scrolling from the
 * MenuScrollMemory stored last time, and stores the new measurements afterwards. Because the
 * choice rests on earlier measurements, a popup without a record is drawn in full first. Row edges
 * come from the rectangles that entries and separators record while draw_collecting runs their
 * content.
 */
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The tolerance absorbs fractions from float sums: content of 300.4 under a limit of 300 still
// counts as fitting.
constexpr float reserved_below = 9, min_height = 22, tolerance = 0.5f, thumb_strip = 6;

// Entries drawn by `content` in a child region at `top`; returns the used
// rectangle and the entry rectangles collected meanwhile.
std::pair<Rect, std::vector<Rect>> draw_collecting(ui_toolkit::Ui& ui, Rect max, Id id,
                                                   const std::function<void(ui_toolkit::Ui&)>& content) {
    // The value returned here goes back into end_fit, so the two calls must bracket the drawing of
    // the content.
    auto previous = begin_fit(ui.ctx(), ui.layer());
    Rect used = ui.child(max, id, [&](ui_toolkit::Ui& ui) {
        ui.set_spacing(0);
        content(ui);
    });
    auto rects = end_fit(ui.ctx(), std::move(previous));
    ui.memory().insert(last_fit_id(), rects);
    return {used, std::move(rects)};
}

// The smallest row index from which the rest of the content fits, which is as far as scrolling may
// go. With starts 0, 22, 44, 66, a height of 88 and a limit of 50, row 1 leaves 66 and row 2
// leaves 44, so the result is 2. If even the last row is too tall, that row is the answer; an
// empty list gives 0.
std::size_t last_first_row(const std::vector<float>& starts, float content_height, float limit) {
    for (std::size_t j = 0; j < starts.size(); ++j)
        if (content_height - starts[j] <= limit + tolerance) return j;
    return starts.empty() ? 0 : starts.size() - 1;
}

// Each row starts where the one before ends: bottoms 22, 44, 66 give starts 0, 22, 44. The list
// must not be empty, because end() - 1 is taken.
std::vector<float> row_starts(const std::vector<float>& bottoms) {
    std::vector<float> starts{0};
    starts.insert(starts.end(), bottoms.begin(), bottoms.end() - 1);
    return starts;
}

void plain(ui_toolkit::Ui& ui, MenuScrollMemory& mem, float limit, const std::function<void(ui_toolkit::Ui&)>& content,
           Id popup) {
    const Rect avail = ui.available();
    auto [used, rects] = draw_collecting(ui, avail, popup.with("plain"), content);
    const float height = std::max(0.0f, used.max.y - avail.min.y);
    // The size is known only after drawing, so the space is claimed here and not before.
    const Rect viewport = ui.allocate({used.max.x - avail.min.x, height});
    mem.row_bottoms = row_bottoms(rects, avail.min.y, height);
    // A menu that outgrows its limit again later starts from the top.
    mem.first_row = 0;
    mem.viewport = viewport;
    mem.content_height = height;
    mem.visible_rows = rects;
    mem.max_height = limit;
    mem.scrolling = false;
}

// Positions the rows by the stored edges, then measures them again while drawing. Needs at least
// one stored row bottom; popup_body asks for two.
void scrolling(ui_toolkit::Ui& ui, MenuScrollMemory& mem, float limit,
               const std::function<void(ui_toolkit::Ui&)>& content, Id popup) {
    const std::vector<float> starts = row_starts(mem.row_bottoms);
    const std::size_t last_first = last_first_row(starts, mem.content_height, limit);
    // The limit or the rows may have changed since the index was stored. starts and row_bottoms
    // have equal length, so the clamped index is valid in both.
    std::size_t first = std::min(mem.first_row, last_first);
    if (auto p = ui.input().pointer(); p && mem.viewport.contains(*p)) {
        // Signed arithmetic lets a step up from row 0 clamp to 0 and not wrap.
        if (const auto rows = wheel_steps(ui); rows != 0)
            first = static_cast<std::size_t>(
                std::clamp<long long>(static_cast<long long>(first) + static_cast<long long>(rows), 0, static_cast<long long>(last_first)));
    }
    const float s = starts[first];
    // The viewport ends on a row edge. With bottoms 22, 44, 66, 88, s = 22 and a limit of 50, the
    // distances 22 and 44 fit and 66 does not, so v is 44.
    float v = 0;
    for (float b : mem.row_bottoms)
        if (b - s > 0 && b - s <= limit + tolerance) v = std::max(v, b - s);
    if (v == 0) v = mem.row_bottoms[first] - s;  // one row taller than the limit

    const float width = ui.available().width();
    const Rect viewport = ui.allocate({width, v});
    // The strip takes its presses before the entries beneath it.
    const Rect strip{{viewport.max.x - thumb_strip, viewport.min.y}, viewport.max};
    auto thumb = ui.interact(strip, popup.with("kestrune_ui_kit::menu::thumb"), ui_toolkit::Sense::click_and_drag());
    // Shifted up by s, so the first shown row lands on the viewport's top edge.
    const Rect inner = Rect::from_min_size(viewport.min - Vec2{0, s}, {width, std::max(mem.content_height, v)});
    std::pair<Rect, std::vector<Rect>> drawn;
    ui.child(viewport, popup.with("viewport"),
             [&](ui_toolkit::Ui& ui) { drawn = draw_collecting(ui, inner, popup.with("rows"), content); });
    const auto& [used, rects] = drawn;
    const float content_height = std::max(0.0f, used.max.y - inner.min.y);
    // Measured from inner's top, which moves with the rows, so the edges do not depend on the
    // scroll position.
    std::vector<float> bottoms = row_bottoms(rects, inner.min.y, content_height);

    // The thumb.
    const float length = std::min(std::max(v * v / std::max(content_height, 1.0f), min_height), v);
    const float free = v - length, range = std::max(1.0f, content_height - v);
    std::size_t next_first = first;
    if ((thumb.clicked || thumb.dragged) && ui.input().pointer() && !bottoms.empty()) {
        // Puts the middle of the thumb under the pointer. With v = 200, length 100 and range 200,
        // a pointer 100 below the top gives (100 - 50) / 100 = 0.5 and a target of 100; the row
        // start nearest to it wins, the earlier one on a tie.
        const float target =
            std::clamp((ui.input().pointer()->y - viewport.min.y - length / 2) / std::max(free, 1.0f), 0.0f, 1.0f) *
            range;
        const std::vector<float> new_starts = row_starts(bottoms);
        const std::size_t end = std::min(last_first_row(new_starts, content_height, limit), new_starts.size() - 1);
        next_first = 0;
        for (std::size_t r = 1; r <= end; ++r)
            if (std::abs(new_starts[r] - target) < std::abs(new_starts[next_first] - target)) next_first = r;
        // The rows of this frame are already drawn at the old position, so next_first shows only
        // in another frame.
        ui.request_repaint();
    }
    const auto& visuals = ui_toolkit::style(ui.ctx()).visuals;
    const Color color = thumb.hovered || thumb.dragged ? visuals.hovered.fg_stroke.color.faded(0.55f)
                                                       : visuals.inactive.fg_stroke.color.faded(0.35f);
    // Follows s, the position drawn now, and not next_first.
    const float y = viewport.min.y + free * std::clamp(s / range, 0.0f, 1.0f);
    ui.painter().rect({{viewport.max.x - 6, y}, {viewport.max.x - 2, y + length}}, 2, color);

    mem.visible_rows = visible_rows(rects, viewport);
    mem.row_bottoms = std::move(bottoms);
    mem.first_row = next_first;
    mem.viewport = viewport;
    mem.content_height = content_height;
    mem.max_height = limit;
    mem.scrolling = true;
}

}  // namespace

std::vector<float> row_bottoms(std::span<const Rect> rects, float top, float content_height) {
    std::vector<float> values;
    values.reserve(rects.size() + 1);
    for (const Rect& r : rects)
        values.push_back(r.max.y - top);
    // The content's end is an edge as well, so space after the last entry can be scrolled to.
    values.push_back(content_height);
    std::erase_if(values, [](float v) { return v <= 0.25f; });
    // strong_order is total even for NaN, as the sort requires; a plain < would not be.
    std::sort(values.begin(), values.end(), [](float a, float b) { return std::strong_order(a, b) < 0; });
    std::vector<float> out;
    for (float v : values)
        if (out.empty() || std::abs(v - out.back()) >= 0.25f) out.push_back(v);
    return out;
}

// A row counts as visible if more than half a unit of its height lies inside the viewport.
std::vector<Rect> visible_rows(std::span<const Rect> rects, Rect viewport) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        if (std::min(r.max.y, viewport.max.y) - std::max(r.min.y, viewport.min.y) > tolerance) out.push_back(r);
    return out;
}

// Sums and consumes the frame's unconsumed wheel events; a positive result moves towards later
// rows, hence the flipped sign. One row equals 22 points, a line counts as 3 rows and a page as
// 10.
std::int64_t wheel_steps(ui_toolkit::Ui& ui) {
    float sum = 0;
    auto& input = ui.input();
    const auto& events = input.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto* w = std::get_if<ui_toolkit::WheelEvent>(&events[i]);
        if (!w || input.is_consumed(i)) continue;
        input.consume(i);
        switch (w->unit) {
            case ui_toolkit::WheelUnit::Point:
                sum += -w->delta.y / 22;
                break;
            case ui_toolkit::WheelUnit::Line:
                sum += -3 * w->delta.y;
                break;
            case ui_toolkit::WheelUnit::Page:
                sum += -10 * w->delta.y;
                break;
        }
    }
    if (sum == 0) return 0;
    // Any movement scrolls at least one row: 5 points are 0.23 rows, which rounds to 0 and is
    // raised to 1.
    const std::int64_t steps = std::max<std::int64_t>(1, std::llround(std::abs(sum)));
    return sum > 0 ? steps : -steps;
}

// Lowest y a menu may reach, in window coordinates and never below 44. Without a window position
// or a monitor list, only the window's own bottom counts.
float max_bottom(ui_toolkit::Ui& ui) {
    const auto& vp = ui.viewport();
    float bottom = ui.screen_rect().max.y;
    if (vp.outer_position && !vp.monitors.empty()) {
        // The monitor whose centre is nearest to the window's centre is used; squared distances
        // are enough for comparing.
        const Vec2 centre = *vp.outer_position + vp.inner_size * 0.5f;
        const ui_toolkit::MonitorInfo* nearest = &vp.monitors.front();
        float best = 1e30f;
        for (const auto& m : vp.monitors) {
            const Vec2 d = m.geometry.center() - centre;
            if (float dist = d.x * d.x + d.y * d.y; dist < best) {
                best = dist;
                nearest = &m;
            }
        }
        // Subtracting the window's y turns a screen position into a window one: a usable bottom of
        // 1040 with the window at 300 gives 740.
        bottom = std::min(bottom, nearest->available.max.y - vp.outer_position->y);
        bottom = std::min(bottom, nearest->geometry.height() - vp.outer_position->y);
    }
    return std::max(bottom, 44.0f);
}

Id scroll_memory_id(Id popup) {
    return popup.with("kestrune_ui_kit::menu::scroll");
}

void popup_body(ui_toolkit::Ui& ui, Id popup, const std::function<void(ui_toolkit::Ui&)>& content) {
    const float top = ui.available().min.y;
    float room = max_bottom(ui) - top;
    // An anchored popup that opened upwards has the room above its anchor.
    if (const auto anchored = ui.popup_room(popup)) room = std::min(room, *anchored);
    // A room of 300 gives a limit of 291; a room of 20 gives 22, so at least that much is offered.
    const float limit = std::max(min_height, room - reserved_below);
    auto* stored = ui.memory().get<MenuScrollMemory>(scroll_memory_id(popup));
    // Works on a copy, because drawing inserts into the same memory while the record is in use.
    MenuScrollMemory mem = stored ? *stored : MenuScrollMemory{};
    // A single row leaves nothing to scroll to, and row_starts needs a non-empty list.
    if (stored && mem.content_height > limit + tolerance && mem.row_bottoms.size() >= 2)
        scrolling(ui, mem, limit, content, popup);
    else
        plain(ui, mem, limit, content, popup);
    // The whole menu's height picks the side it opens to, scrolled or not.
    ui.set_popup_full_height(popup, mem.content_height);
    ui.memory().insert(scroll_memory_id(popup), std::move(mem));
}

}  // namespace kestrune_ui_kit::menu
