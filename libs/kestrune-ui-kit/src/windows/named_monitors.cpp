// Monitors by name, a move to another monitor, and the per-frame upkeep of
// a window's placement.
#include <algorithm>
#include <mutex>

#include "kestrune_ui_kit/windows/window_state.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;

// publish_monitors writes under this key and published_monitors reads it; both must name the same
// stored type.
const Id monitors_id = Id::from("kestrune.monitors");

// The key is the title, so windows with equal titles share one entry and the last to publish wins.
Id monitor_of_id(std::string_view title) {
    return Id::from("kestrune.monitor_of").with(title);
}

// The process-wide cache: read from any thread.
struct NamedMonitorCache {
    // Hold this for every use of monitors; readers take copies out, so no reference outlives the
    // lock.
    std::mutex mutex;
    std::vector<NamedMonitor> monitors;
};
NamedMonitorCache& cache() {
    static NamedMonitorCache c;
    return c;
}

constexpr double output_restore_seconds = 3;

}  // namespace

// Stores the list as the viewport gives it, unnamed and repeated monitors included;
// refresh_named_monitors filters it later.
void publish_monitors(ui_toolkit::Ui& ui) {
    const auto& v = ui.viewport();
    std::vector<NamedMonitor> list;
    for (std::size_t i = 0; i < v.monitors.size(); ++i)
        list.push_back({v.monitors[i].name, i, v.monitors[i].work_area});
    ui.memory().insert(monitors_id, std::move(list));
    // With an index out of range or an empty title, an earlier entry stays as it was.
    if (v.monitor >= 0 && static_cast<std::size_t>(v.monitor) < v.monitors.size() && !v.title.empty())
        ui.memory().insert(monitor_of_id(v.title), v.monitors[static_cast<std::size_t>(v.monitor)].name);
}

// No value means nothing was published yet; a published list without monitors gives an empty
// vector.
std::optional<std::vector<NamedMonitor>> published_monitors(ui_toolkit::Context& ctx) {
    auto* list = ctx.memory().get<std::vector<NamedMonitor>>(monitors_id);
    return list ? std::optional(*list) : std::nullopt;
}

std::optional<std::string> monitor_of(ui_toolkit::Context& ctx, std::string_view title) {
    auto* name = ctx.memory().get<std::string>(monitor_of_id(title));
    return name ? std::optional(*name) : std::nullopt;
}

// Keeps the first monitor of each name and drops unnamed ones, but leaves the index of the
// published list: names "A", "", "A", "B" give A with index 0 and B with index 3.
std::vector<NamedMonitor> refresh_named_monitors(ui_toolkit::Context& ctx) {
    std::vector<NamedMonitor> out;
    const auto published = published_monitors(ctx).value_or(std::vector<NamedMonitor>{});
    for (std::size_t i = 0; i < published.size(); ++i) {
        const NamedMonitor& m = published[i];
        if (m.name.empty() ||
            std::any_of(out.begin(), out.end(), [&](const NamedMonitor& k) { return k.name == m.name; }))
            continue;
        out.push_back(m);
        out.back().index = i;
    }
    // An empty result does not wipe the cache, so named_monitor_at goes on answering from the last
    // known monitors.
    if (!out.empty()) {
        std::lock_guard lock(cache().mutex);
        cache().monitors = out;
    }
    return out;
}

std::optional<NamedMonitor> named_monitor_at(PixelPoint p) {
    std::lock_guard lock(cache().mutex);
    for (const NamedMonitor& m : cache().monitors) {
        // The right and bottom edges are outside: a monitor at 0 and 1920 wide holds 1919 but not
        // 1920. The sums are 64-bit because x + width could overflow 32.
        const PixelRect& r = m.rect;
        if (r.x <= p.x && static_cast<std::int64_t>(p.x) < static_cast<std::int64_t>(r.x) + r.width && r.y <= p.y &&
            static_cast<std::int64_t>(p.y) < static_cast<std::int64_t>(r.y) + r.height)
            return m;
    }
    return std::nullopt;
}

std::optional<std::string> current_monitor_name(ui_toolkit::Ui& ui) {
    if (ui.viewport().title.empty()) return std::nullopt;
    return monitor_of(ui.ctx(), ui.viewport().title);
}

Id output_restore_id(Id viewport) {
    return Id::from("kestrune.output_restore").with(viewport.value());
}

// A second call for the same viewport replaces the pending entry and starts the three seconds
// again.
void start_output_restore(ui_toolkit::Context& ctx, Id viewport, ui_toolkit::Vec2 inner_size, bool maximized) {
    ctx.memory().insert(output_restore_id(viewport),
                        OutputRestore{ctx.now() + output_restore_seconds, inner_size, maximized});
}

void output_restore_state(ui_toolkit::Ui& ui) {
    const Id id = output_restore_id(ui.viewport().id);
    const OutputRestore* pending = ui.memory().get<OutputRestore>(id);
    if (!pending) return;
    const bool fullscreen = ui.viewport().fullscreen;
    // Fullscreen ends the wait at once. Otherwise frames are kept coming until the deadline, since
    // an idle window would not notice it pass.
    if (!fullscreen && ui.ctx().now() < pending->deadline) {
        ui.request_repaint();
        return;
    }
    // Taking the entry out makes the commands go out once. The copy is needed because pending
    // points at what is removed here.
    const OutputRestore done = *ui.memory().take<OutputRestore>(id);
    // The order matters: fullscreen is left before the size is set, and maximizing comes last so
    // that the size belongs to the normal window.
    if (fullscreen) ui.send(ui_toolkit::command::Fullscreen{false});
    ui.send(ui_toolkit::command::InnerSize{done.inner_size});
    if (done.maximized) ui.send(ui_toolkit::command::Maximized{true});
}

// The per-frame step: returns true when the placement record changed. The monitor names it uses
// are those publish_monitors stored before.
bool restore_window_output(WindowPlacement& placement, ui_toolkit::Ui& ui) {
    refresh_named_monitors(ui.ctx());
    output_restore_state(ui);
    const auto& v = ui.viewport();
    bool changed = placement.observe(v, ui.pixels_per_point());
    // Looked up again, because the call above may just have finished the restore. While one is
    // pending, the monitor is not recorded.
    const bool pending = ui.memory().get<OutputRestore>(output_restore_id(v.id)) != nullptr;
    if (pending || placement.minimized || v.fullscreen) return changed;
    // Taken after observe, whose own changes are already in changed; the comparison below covers
    // what this function alters.
    const WindowPlacement before = placement;
    if (auto name = current_monitor_name(ui)) placement.monitor = monitor_key(*name);
    // observe returns early without an outer rectangle, so the maximized state is recorded here
    // for such windows.
    if (!v.outer_rect) {
        placement.observed = true;
        placement.maximized = v.maximized;
    }
    changed |= placement.monitor != before.monitor || placement.observed != before.observed ||
               placement.maximized != before.maximized;
    return changed;
}

}  // namespace kestrune_ui_kit
