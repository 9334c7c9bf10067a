// Where a saved window goes on today's monitors, and the commands that put it there.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kestrune_ui_kit/windows/window_state.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Vec2;
namespace command = ui_toolkit::command;

// The right and bottom edges are outside, so a point on the seam of two adjoining monitors belongs
// to one of them. The sums are doubles and cannot overflow as 32-bit ones could.
bool contains(const PixelRect& r, double x, double y) {
    return r.x <= x && x < static_cast<double>(r.x) + r.width && r.y <= y && y < static_cast<double>(r.y) + r.height;
}

// The shared length of two spans: 0 to 100 and 60 to 200 share 40. Spans that do not meet give 0,
// not a negative length that could turn an area positive.
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// The top-left that centres `size` on `area` (never left of or above it).
std::pair<std::int64_t, std::int64_t> centred(const PixelRect& area, std::int32_t w, std::int32_t h) {
    // On an area from 0, 1920 wide, a window of 800 starts at 560. A window larger than the area
    // starts at its edge.
    return {area.x + std::max<std::int64_t>(0, (static_cast<std::int64_t>(area.width) - w) / 2),
            area.y + std::max<std::int64_t>(0, (static_cast<std::int64_t>(area.height) - h) / 2)};
}

// Moves v so that the span fits: 1800 with a size of 800 on 0 to 1920 becomes 1120. A span too
// long for the area goes to its start; the inner maximum also keeps the bounds in order, as
// std::clamp requires.
std::int64_t clamp_onto(std::int64_t v, std::int64_t start, std::int64_t length, std::int64_t size) {
    return std::clamp(v, start, start + std::max<std::int64_t>(0, length - size));
}

// The scale p must not be zero; both callers check it first.
Vec2 to_points(std::int64_t x, std::int64_t y, float p) {
    return {static_cast<float>(static_cast<double>(x) / p), static_cast<float>(static_cast<double>(y) / p)};
}

std::optional<Vec2> monitor_size(const ui_toolkit::ViewportInfo& v) {
    if (v.monitors.empty()) return std::nullopt;
    // An index out of range takes the nearest monitor, so -1 means the first.
    const auto i = static_cast<std::size_t>(std::clamp(v.monitor, 0, static_cast<int>(v.monitors.size()) - 1));
    return v.monitors[i].geometry.size();
}

// Around the window's current centre, not further left or up than half a
// monitor from it.
Vec2 around_centre(Vec2 c, Vec2 size, std::optional<Vec2> monitor) {
    // With the centre at 500 and a width of 3000, pos.x is -1000. On a monitor 1920 wide the least
    // is 500 - 960 = -460, and that is used.
    Vec2 pos = c - size * 0.5f;
    if (monitor) {
        const Vec2 least = c - *monitor * 0.5f;
        if (!std::isnan(least.x)) pos.x = std::max(pos.x, least.x);
        if (!std::isnan(least.y)) pos.y = std::max(pos.y, least.y);
    }
    return pos;
}

}  // namespace

// Picks the monitor for a saved window and, where it can, a position on it. The saved position
// comes first, then the monitor under the saved centre; with neither, the plan has no target and
// restored_outer_position falls back on the live window.
RestorePlan placement_on_monitors(const WindowPlacement& placement, Vec2 inner_size, bool was_maximized,
                                  std::span<const PixelRect> monitors, float pixels_per_point) {
    RestorePlan plan{.monitor = placement.monitor};
    // With no monitors known, the plan carries the saved monitor key alone.
    if (monitors.empty()) return plan;
    // The position is the desktop's pixels, whatever the scale then; the
    // size in points takes today's scale.
    const float k = pixels_per_point > 0 && std::isfinite(pixels_per_point) ? pixels_per_point : 1;
    const std::int32_t w = physical_size(inner_size.x, k), h = physical_size(inner_size.y, k);
    const PixelRect* centre_monitor = nullptr;
    if (placement.centre) {
        for (const PixelRect& m : monitors) {
            if (contains(m, placement.centre->x, placement.centre->y)) {
                centre_monitor = &m;
                break;
            }
        }
    }
    const PixelRect* chosen = nullptr;
    if (placement.position) {
        // The title strip: the top of the window, at most 32 pixels of it.
        const std::int64_t px = placement.position->x, py = placement.position->y, strip = std::min(h, 32);
        std::int64_t best = -1;
        for (const PixelRect& m : monitors) {
            // For a window of 800 by 600 the strip is 32 tall, so 2048 square pixels must show.
            // With 50 pixels of its width on a monitor it has 1600 and does not count there. A
            // window narrower than 64 pixels cannot reach the limit and goes by its centre.
            const std::int64_t area = overlap(px, px + w, m.x, static_cast<std::int64_t>(m.x) + m.width) *
                                      overlap(py, py + strip, m.y, static_cast<std::int64_t>(m.y) + m.height);
            // At least a strip 64 pixels wide shows; ties go to the later monitor.
            if (area >= strip * 64 && area >= best) {
                best = area;
                chosen = &m;
            }
        }
        if (chosen) {
            // The saved position is that of the normal window, the centre that of the maximized
            // one. When they lie on different monitors the centre decides, and without a position
            // the window is centred there.
            if (was_maximized && centre_monitor && !(*centre_monitor == *chosen)) {
                plan.target = *centre_monitor;
                return plan;
            }
            plan.target = *chosen;
            // Pulled fully onto the monitor where it fits, so a window that hung over an edge does
            // not come back that way.
            plan.position = PixelPoint{static_cast<std::int32_t>(clamp_onto(px, chosen->x, chosen->width, w)),
                                       static_cast<std::int32_t>(clamp_onto(py, chosen->y, chosen->height, h))};
            return plan;
        }
    }
    // No monitor shows enough of the title strip, or no position was saved.
    if (centre_monitor) plan.target = *centre_monitor;
    return plan;
}

// Gives the top-left in points. It tries the plan's position, then the middle of the plan's
// monitor, then the middle of the monitor under the live window, and last the live window's own
// centre. No value means the window should not be moved.
std::optional<Vec2> restored_outer_position(const RestorePlan& plan, Vec2 inner_size,
                                            const ui_toolkit::ViewportInfo& viewport, float p) {
    const std::optional<Vec2> centre =
        viewport.outer_rect ? std::optional(viewport.outer_rect->center()) : std::nullopt;
    // Without a usable scale pixels cannot be turned into points, so the plan is passed over and
    // the live rectangle, already in points, is used.
    if (!(p > 0 && std::isfinite(p))) {
        if (!centre) return std::nullopt;
        return around_centre(*centre, inner_size, monitor_size(viewport));
    }
    const std::int32_t w = physical_size(inner_size.x, p), h = physical_size(inner_size.y, p);
    if (plan.target && plan.position) {
        const PixelRect& t = *plan.target;
        // Clamped again, because the size or scale may differ from those the plan was made with:
        // restored_geometry can have cut the size.
        return to_points(clamp_onto(plan.position->x, t.x, t.width, w), clamp_onto(plan.position->y, t.y, t.height, h),
                         p);
    }
    if (plan.target) {
        auto [x, y] = centred(*plan.target, w, h);
        return to_points(x, y, p);
    }
    if (!centre) return std::nullopt;
    // Monitor rectangles are in pixels, so the live centre is scaled before the comparison.
    const double cx = static_cast<double>(centre->x) * p, cy = static_cast<double>(centre->y) * p;
    for (const PixelRect& m : list_monitors(viewport.monitors)) {
        if (contains(m, cx, cy)) {
            auto [x, y] = centred(m, w, h);
            return to_points(x, y, p);
        }
    }
    return around_centre(*centre, inner_size, monitor_size(viewport));
}

// The order matters: the old limits are lifted before the new minimum and size are set, so that
// they cannot hold the new size back. No maximum is sent as infinity.
std::vector<ui_toolkit::ViewportCommand> size_commands(Vec2 inner_size, std::optional<Vec2> min_inner_size,
                                                       std::optional<Vec2> max_inner_size) {
    constexpr float none = std::numeric_limits<float>::infinity();
    const Vec2 max = max_inner_size.value_or(Vec2{none, none});
    std::vector<ui_toolkit::ViewportCommand> out;
    out.push_back(command::MaxInnerSize{max});
    out.push_back(command::MinInnerSize{{0, 0}});
    out.push_back(command::Resizable{true});
    // The minimum never exceeds the maximum: 400 with a maximum of 300 is sent as 300.
    if (min_inner_size)
        out.push_back(command::MinInnerSize{{std::min(min_inner_size->x, max.x), std::min(min_inner_size->y, max.y)}});
    out.push_back(command::InnerSize{{std::min(inner_size.x, max.x), std::min(inner_size.y, max.y)}});
    return out;
}

RestoredGeometry restored_geometry(const RestorePlan& plan, Vec2 inner_size, const ui_toolkit::ViewportInfo& viewport,
                                   float p) {
    // The size is cut to the current monitor before the position is worked out, so that centring
    // and clamping use the size the window will get. With no monitors it stays as saved.
    if (auto m = monitor_size(viewport)) inner_size = {std::min(inner_size.x, m->x), std::min(inner_size.y, m->y)};
    return {.outer = restored_outer_position(plan, inner_size, viewport, p), .inner = inner_size};
}

std::vector<ui_toolkit::ViewportCommand> restore_commands(const RestorePlan& plan, Vec2 inner_size,
                                                          std::optional<Vec2> min_inner_size, bool was_maximized,
                                                          const ui_toolkit::ViewportInfo& viewport, float p) {
    const RestoredGeometry put = restored_geometry(plan, inner_size, viewport, p);
    // Size first, then position, since the position was worked out for that size. Maximizing comes
    // last, so the normal geometry is in place to return to.
    std::vector<ui_toolkit::ViewportCommand> out = size_commands(put.inner, min_inner_size, std::nullopt);
    if (put.outer) out.push_back(command::OuterPosition{*put.outer});
    if (was_maximized) out.push_back(command::Maximized{true});
    return out;
}

// The scale is the monitor's times the zoom, which makes it pixels per point for what the window
// draws.
std::vector<StartMonitor> start_monitors(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom) {
    std::vector<StartMonitor> out;
    for (const ui_toolkit::MonitorInfo& m : monitors)
        out.push_back({m.work_area, m.scale * zoom, m.primary});
    return out;
}

// Centres a new window on the monitor of the saved work area, or else on the primary one. No value
// means there are no monitors or a scale is unusable.
std::optional<Vec2> centred_start_position(std::span<const StartMonitor> monitors,
                                           std::optional<PixelRect> saved_work_area, Vec2 size) {
    if (monitors.empty()) return std::nullopt;
    auto primary = std::find_if(monitors.begin(), monitors.end(), [](const StartMonitor& m) { return m.primary; });
    // When none is marked as primary, the first one stands in for it.
    if (primary == monitors.end()) primary = monitors.begin();
    const StartMonitor* target = &*primary;
    if (saved_work_area) {
        const PixelRect& r0 = *saved_work_area;
        auto same = std::find_if(monitors.begin(), monitors.end(), [&](const StartMonitor& m) { return m.rect == r0; });
        // Whole-pixel halves: a width of 1921 gives 960.
        const double cx = r0.x + r0.width / 2, cy = r0.y + r0.height / 2;
        auto holding = std::find_if(monitors.begin(), monitors.end(),
                                    [&](const StartMonitor& m) { return contains(m.rect, cx, cy); });
        // An equal work area wins over one that merely contains the saved centre. If neither is
        // found, the primary stays the target.
        if (same != monitors.end()) {
            target = &*same;
        } else if (holding != monitors.end()) {
            target = &*holding;
        }
    }
    auto usable = [](float s) { return s > 0 && std::isfinite(s); };
    // Both are needed: the target's scale sizes the window in pixels, the primary's turns the
    // result into points.
    if (!usable(target->scale) || !usable(primary->scale)) return std::nullopt;
    // A target at x 1920, 1920 by 1080 with scale 1.5, and a size of 800 by 600 points: the window
    // is 1200 by 900 pixels and starts at (2280, 90). With a primary scale of 2 the result is
    // (1140, 45).
    auto [x, y] = centred(target->rect, physical_size(size.x, target->scale), physical_size(size.y, target->scale));
    return to_points(x, y, primary->scale);
}

}  // namespace kestrune_ui_kit
