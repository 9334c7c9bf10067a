/*
 * Writes a timed log of program start: one attach line, begin and end lines for passes inside a
 * four second window, and a line per hand-off step. Attaching registers the two pass callbacks on
 * a context, and these share one process-wide set of atomics for the window start, the pass start
 * and the pass count. Nothing is registered or written when the trace file is not open. Times come
 * from handoff_trace_elapsed_ms, so a test clock drives them, apart from the wall-clock stamp in
 * the attach line.
 */
#include "kestrune_ui_kit/startup/handoff_trace.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "handoff_trace_file.hpp"

namespace kestrune_ui_kit {
namespace {

// Per-pass lines stop this long after attaching: the hand-off is over by then
// and a long-running program must not grow the file.
constexpr std::uint64_t kPassWindowMs = 4'000;

struct AttachState {
    std::atomic<bool> attached{false};
    std::atomic<std::uint64_t> origin_ms{1};
    std::atomic<std::uint64_t> pass_start_ms{0};
    std::atomic<std::uint64_t> passes{0};
};

AttachState& attach_state() {
    static AttachState state;
    return state;
}

// The end is exclusive: with the origin at 250 ms, a pass at 4249 ms is logged and one at 4250 ms
// is not.
bool within_pass_window() {
    return handoff_trace_elapsed_ms() < attach_state().origin_ms.load() + kPassWindowMs;
}

std::string executable_name() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string{} : path.filename().string();
}

std::uint64_t unix_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

void trace_begin_pass(ui_toolkit::Ui& ui) {
    if (!within_pass_window()) return;
    auto& state = attach_state();
    // Read before the begin line is formatted and flushed, so the ui time in the end line includes
    // that work.
    state.pass_start_ms = handoff_trace_elapsed_ms();
    const auto pass = ++state.passes;
    const auto& viewport = ui.viewport();
    std::optional<ui_toolkit::Rect> inner;
    if (viewport.outer_position) inner = ui_toolkit::Rect::from_min_size(*viewport.outer_position, viewport.inner_size);
    std::optional<ui_toolkit::Rect> screen;
    // The index is checked on both sides before use; a negative or too large one prints the screen
    // as none.
    if (viewport.monitor >= 0 && static_cast<std::size_t>(viewport.monitor) < viewport.monitors.size())
        screen = viewport.monitors[static_cast<std::size_t>(viewport.monitor)].geometry;
    handoff_trace(fmt::format("begin pass#{} inner={} outer={} maximized=Some({}) screen={} ppp={} last {}", pass,
                              handoff_rect_text(inner), handoff_rect_text(viewport.outer_rect), viewport.maximized,
                              handoff_rect_text(screen), ui.pixels_per_point(), handoff_paint_text(present_record())));
}

void trace_end_pass(ui_toolkit::Ui&) {
    // Checked anew, so a pass that crosses the end of the window has a begin line and no end line.
    if (!within_pass_window()) return;
    auto& state = attach_state();
    handoff_trace(fmt::format("end   pass#{} ui={}ms", state.passes.load(),
                              handoff_trace_elapsed_ms() - state.pass_start_ms.load()));
}

}  // namespace

std::string handoff_rect_text(const std::optional<ui_toolkit::Rect>& rect) {
    if (!rect) return "none";
    return fmt::format("{:.0f},{:.0f} {:.1f}x{:.1f}", rect->min.x, rect->min.y, rect->width(), rect->height());
}

std::string handoff_paint_text(const std::optional<PresentRecord>& record) {
    if (!record || record->count == 0) return "painted=none";
    // One pixel of difference still matches, since the window size is rounded from points: 1281
    // against 1280 is a match, 1282 is not.
    const bool match = std::abs(record->surface_width - record->window_width) <= 1 &&
                       std::abs(record->surface_height - record->window_height) <= 1;
    return fmt::format("painted#{} surface={}x{} window={}x{} match={} at={}ms", record->count, record->surface_width,
                       record->surface_height, record->window_width, record->window_height, match,
                       static_cast<std::uint64_t>(std::max(record->time_ms, 0.0)));
}

void handoff_trace_mark_origin() {
    const auto now = handoff_trace_elapsed_ms();
    attach_state().origin_ms = std::max<std::uint64_t>(now, 1);
}

namespace handoff {

std::string handoff_line(const HandoffStep& step) {
    return fmt::format("handoff frame={} elapsed={}ms reached={} settled={} probed={} {} -> ready={}", step.frame,
                       step.elapsed_ms, step.reached, step.settled, step.probed, handoff_paint_text(step.last_paint),
                       step.ready);
}

void trace_handoff(const HandoffStep& step) {
    if (handoff_trace_enabled()) handoff_trace(handoff_line(step));
}

}  // namespace handoff

void reset_handoff_trace() {
    auto& state = attach_state();
    state.attached = false;
    state.origin_ms = 1;
    state.pass_start_ms = 0;
    state.passes = 0;
    // A test has to set its clock after this call, since the clock is dropped together with the
    // file.
    detail::forget_handoff_trace_file();
}

void handoff_trace_attach(ui_toolkit::Context& ctx) {
    if (!handoff_trace_enabled()) return;
    auto& state = attach_state();
    // Just the first context is traced: the exchange lets one caller through, even when two
    // threads attach at once.
    if (state.attached.exchange(true)) return;
    const auto now = handoff_trace_elapsed_ms();
    // Origin and pass start are set before the callbacks are registered, because the first pass
    // already reads them.
    state.origin_ms = std::max<std::uint64_t>(now, 1);
    state.pass_start_ms = now;
    handoff_trace(fmt::format("attach unix_ms={} exe={} pid={}", unix_ms(), executable_name(), getpid()));
    ctx.on_begin_pass(trace_begin_pass);
    ctx.on_end_pass(trace_end_pass);
}

}  // namespace kestrune_ui_kit
