#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menu.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Id fit_collect_id = Id::from("kestrune_ui_kit::menu::fit_collect");
constexpr float reserved_below = 9, min_height = 22, tolerance = 0.5f, thumb_strip = 6;

// Entries drawn by `content` in a child region at `top`; returns the used
// rectangle and the entry rectangles collected meanwhile.
std::pair<Rect, std::vector<Rect>> draw_collecting(ui_toolkit::Ui& ui, Rect max, Id id,
                                                   const std::function<void(ui_toolkit::Ui&)>& content) {
    auto previous = begin_fit_collect(ui.ctx());
    Rect used = ui.child(max, id, [&](ui_toolkit::Ui& ui) {
        ui.set_spacing(0);
        content(ui);
    });
    return {used, end_fit_collect(ui.ctx(), std::move(previous))};
}

std::size_t last_first_row(const std::vector<float>& starts, float content_height, float limit) {
    for (std::size_t j = 0; j < starts.size(); ++j)
        if (content_height - starts[j] <= limit + tolerance) return j;
    return starts.empty() ? 0 : starts.size() - 1;
}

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
    const Rect viewport = ui.allocate({used.max.x - avail.min.x, height});
    mem.row_bottoms = row_bottoms(rects, avail.min.y, height);
    mem.first_row = 0;
    mem.viewport = viewport;
    mem.content_height = height;
    mem.visible_rows = rects;
    mem.max_height = limit;
    mem.scrolling = false;
}

void scrolling(ui_toolkit::Ui& ui, MenuScrollMemory& mem, float limit,
               const std::function<void(ui_toolkit::Ui&)>& content, Id popup) {
    const std::vector<float> starts = row_starts(mem.row_bottoms);
    const std::size_t last_first = last_first_row(starts, mem.content_height, limit);
    std::size_t first = std::min(mem.first_row, last_first);
    if (auto p = ui.input().pointer(); p && mem.viewport.contains(*p)) {
        if (int rows = wheel_rows(ui); rows != 0)
            first = static_cast<std::size_t>(
                std::clamp<long long>(static_cast<long long>(first) + rows, 0, static_cast<long long>(last_first)));
    }
    const float s = starts[first];
    float v = 0;
    for (float b : mem.row_bottoms)
        if (b - s > 0 && b - s <= limit + tolerance) v = std::max(v, b - s);
    if (v == 0) v = mem.row_bottoms[first] - s;  // one row taller than the limit

    const float width = ui.available().width();
    const Rect viewport = ui.allocate({width, v});
    // The strip takes its presses before the entries beneath it.
    const Rect strip{{viewport.max.x - thumb_strip, viewport.min.y}, viewport.max};
    auto thumb = ui.interact(strip, popup.with("kestrune_ui_kit::menu::thumb"), ui_toolkit::Sense::click_and_drag());
    const Rect inner = Rect::from_min_size(viewport.min - Vec2{0, s}, {width, std::max(mem.content_height, v)});
    std::pair<Rect, std::vector<Rect>> drawn;
    ui.child(viewport, popup.with("viewport"),
             [&](ui_toolkit::Ui& ui) { drawn = draw_collecting(ui, inner, popup.with("rows"), content); });
    const auto& [used, rects] = drawn;
    const float content_height = std::max(0.0f, used.max.y - inner.min.y);
    std::vector<float> bottoms = row_bottoms(rects, inner.min.y, content_height);

    // The thumb.
    const float length = std::min(std::max(v * v / std::max(content_height, 1.0f), min_height), v);
    const float free = v - length, range = std::max(1.0f, content_height - v);
    std::size_t next_first = first;
    if ((thumb.clicked || thumb.dragged) && ui.input().pointer() && !bottoms.empty()) {
        const float target =
            std::clamp((ui.input().pointer()->y - viewport.min.y - length / 2) / std::max(free, 1.0f), 0.0f, 1.0f) *
            range;
        const std::vector<float> new_starts = row_starts(bottoms);
        const std::size_t end = std::min(last_first_row(new_starts, content_height, limit), new_starts.size() - 1);
        next_first = 0;
        for (std::size_t r = 1; r <= end; ++r)
            if (std::abs(new_starts[r] - target) < std::abs(new_starts[next_first] - target)) next_first = r;
        ui.request_repaint();
    }
    const auto& visuals = ui_toolkit::style(ui.ctx()).visuals;
    const Color color = thumb.hovered || thumb.dragged ? visuals.hovered.fg_stroke.color.faded(0.55f)
                                                       : visuals.inactive.fg_stroke.color.faded(0.35f);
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

const Id focus_first_id = Id::from("kestrune_ui_kit::menu::focus_first");
const Id widgets_id = Id::from("kestrune_ui_kit::menu::widgets");

struct MenuWidgets {
    std::uint64_t frame = 0;
    std::vector<Id> current{};
    std::vector<Id> previous{};
};

// Remembers an entry of the open menu; the first entry takes a pending
// focus-first request.
void register_menu_widget(ui_toolkit::Ui& ui, Id id, bool first) {
    auto& w = ui.memory().get_or_default<MenuWidgets>(widgets_id);
    if (w.frame != ui.frame()) {
        w.previous = std::exchange(w.current, {});
        w.frame = ui.frame();
    }
    w.current.push_back(id);
    if (first && ui.memory().take<Id>(focus_first_id)) ui.request_focus(id);
}

}  // namespace

void request_focus_first(ui_toolkit::Context& ctx, Id owner, std::uint8_t) {
    ctx.memory().insert(focus_first_id, owner);
}

std::vector<Id> menu_widgets(ui_toolkit::Ui& ui) {
    auto* w = ui.memory().get<MenuWidgets>(widgets_id);
    if (!w) return {};
    std::vector<Id> out = w->current;
    out.insert(out.end(), w->previous.begin(), w->previous.end());
    return out;
}

std::vector<Rect> begin_fit_collect(ui_toolkit::Context& ctx) {
    return std::exchange(ctx.memory().get_or_default<std::vector<Rect>>(fit_collect_id), {});
}

std::vector<Rect> end_fit_collect(ui_toolkit::Context& ctx, std::vector<Rect> previous) {
    return std::exchange(ctx.memory().get_or_default<std::vector<Rect>>(fit_collect_id), std::move(previous));
}

ui_toolkit::Response item(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors, float height,
                          bool submenu) {
    const Rect r = ui.allocate({ui.available().width(), height});
    ui.ctx().memory().get_or_default<std::vector<Rect>>(fit_collect_id).push_back(r);
    auto resp = ui.interact(r, ui.make_id(text), ui_toolkit::Sense::focusable());
    register_menu_widget(ui, resp.id, ui.ctx().memory().get_or_default<std::vector<Rect>>(fit_collect_id).size() == 1);
    auto p = ui.painter();
    if (resp.hovered || resp.has_focus) p.rect(r, 4, colors.slots[2]);
    ui_toolkit::TextFormat f;
    f.size = 13;
    f.color = colors.slots[6];
    auto job = ui_toolkit::TextJob::simple(std::string(text), f);
    job.wrap = false;
    auto galley = ui.layout(job);
    p.text({r.min.x + 8, r.center().y - galley->size.y / 2}, galley);
    if (submenu) {
        const Vec2 c{r.max.x - 10, r.center().y};
        p.path({c + Vec2{-2, -4}, c + Vec2{2, 0}, c + Vec2{-2, 4}}, false, Color::transparent(),
               {1.5f, colors.slots[7]});
    }
    ui.describe(resp.id, ui_toolkit::AccessRole::MenuItem, std::string(text), r);
    return resp;
}

std::vector<float> row_bottoms(std::span<const Rect> rects, float top, float content_height) {
    std::vector<float> values;
    values.reserve(rects.size() + 1);
    for (const Rect& r : rects)
        values.push_back(r.max.y - top);
    values.push_back(content_height);
    std::erase_if(values, [](float v) { return v <= 0.25f; });
    std::sort(values.begin(), values.end(), [](float a, float b) { return std::strong_order(a, b) < 0; });
    std::vector<float> out;
    for (float v : values)
        if (out.empty() || std::abs(v - out.back()) >= 0.25f) out.push_back(v);
    return out;
}

std::vector<Rect> visible_rows(std::span<const Rect> rects, Rect viewport) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        if (std::min(r.max.y, viewport.max.y) - std::max(r.min.y, viewport.min.y) > tolerance) out.push_back(r);
    return out;
}

int wheel_rows(ui_toolkit::Ui& ui) {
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
    const int rows = std::max(1, static_cast<int>(std::lround(std::abs(sum))));
    return sum > 0 ? rows : -rows;
}

float max_bottom(ui_toolkit::Ui& ui) {
    const auto& vp = ui.viewport();
    float bottom = ui.screen_rect().max.y;
    if (vp.outer_position && !vp.monitors.empty()) {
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
    const float limit = std::max(min_height, max_bottom(ui) - top - reserved_below);
    auto* stored = ui.memory().get<MenuScrollMemory>(scroll_memory_id(popup));
    MenuScrollMemory mem = stored ? *stored : MenuScrollMemory{};
    if (stored && mem.content_height > limit + tolerance && mem.row_bottoms.size() >= 2)
        scrolling(ui, mem, limit, content, popup);
    else
        plain(ui, mem, limit, content, popup);
    ui.memory().insert(scroll_memory_id(popup), std::move(mem));
}

}  // namespace kestrune_ui_kit::menu
