#include "kestrune_ui_kit/handoff_frame.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "handoff_trace_file.hpp"
#include "kestrune_ui_kit/handoff_trace.hpp"
#include "kestrune_ui_kit/splash.hpp"
#include "kestrune_ui_kit/widgets.hpp"

namespace kestrune_ui_kit {
namespace {

// Written by the painter, read by the frame that follows: both on the GUI
// thread today, but a renderer on a thread of its own must not tear it.
struct PresentBoard {
    std::mutex mutex;
    std::optional<PresentRecord> last;
};

PresentBoard& board() {
    static PresentBoard instance;
    return instance;
}

int physical(float points, float pixels_per_point) {
    const float px = std::round(points * pixels_per_point);
    return std::isfinite(px) && px > 0 ? static_cast<int>(px) : 0;
}

// The trace's file and clock start, both taken on first use.
struct TraceFile {
    std::mutex mutex;
    bool opened = false;
    std::FILE* file = nullptr;
    std::chrono::steady_clock::time_point start{};
};

// Never destroyed: a thread's last line may come after the exit handlers.
TraceFile& trace_state() {
    static auto* instance = new TraceFile;
    return *instance;
}

// Under the state's lock. Opened once and kept for the process (lines of a
// slow start must not be lost to a close), or until a test forgets it.
std::FILE* open_trace_file(TraceFile& t) {
    if (!t.opened) {
        t.opened = true;
        t.start = std::chrono::steady_clock::now();
        const char* path = std::getenv("KESTRUNE_HANDOFF_TRACE");
        if (path && *path) t.file = std::fopen(path, "a");
    }
    return t.file;
}

}  // namespace

void handoff_trace(std::string_view line) {
    const std::uint64_t ms = handoff_trace_elapsed_ms();
    TraceFile& t = trace_state();
    std::lock_guard lock(t.mutex);
    std::FILE* file = open_trace_file(t);
    if (!file) return;
    fmt::print(file, "[{:>6}ms] {}\n", ms, line);
    std::fflush(file);
}

std::optional<PresentRecord> present_record() {
    std::lock_guard lock(board().mutex);
    return board().last;
}

void paint_handoff_frame(ui_toolkit::Ui& ui, bool dark) {
    paint_startup_frame(ui, splash_colors(dark).background);
    const ui_toolkit::Rect screen = ui.screen_rect();
    const double now_ms = ui.ctx().now() * 1000;
    // A new callback object each frame: the painter repaints it, so every
    // cover reaches the screen and is counted.
    auto probe = std::make_shared<const ui_toolkit::PaintCallback>([now_ms](const ui_toolkit::PaintCallbackInfo& info) {
        std::lock_guard lock(board().mutex);
        PresentRecord next;
        next.count = board().last ? board().last->count + 1 : 1;
        next.surface_width = info.surface_width;
        next.surface_height = info.surface_height;
        next.window_width = physical(info.rect.width(), info.pixels_per_point);
        next.window_height = physical(info.rect.height(), info.pixels_per_point);
        next.time_ms = now_ms;
        board().last = next;
    });
    ui.painter().callback(screen, std::move(probe));
}

}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {

bool handoff_trace_enabled() {
    TraceFile& t = trace_state();
    std::lock_guard lock(t.mutex);
    return open_trace_file(t) != nullptr;
}

namespace {
std::atomic<HandoffTraceClock> trace_clock{nullptr};
}  // namespace

void set_handoff_trace_clock(HandoffTraceClock clock) {
    trace_clock = clock;
}

std::uint64_t handoff_trace_elapsed_ms() {
    if (const HandoffTraceClock clock = trace_clock.load()) return clock();
    TraceFile& t = trace_state();
    std::lock_guard lock(t.mutex);
    open_trace_file(t);
    const auto elapsed = std::chrono::steady_clock::now() - t.start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace detail {

void forget_handoff_trace_file() {
    trace_clock = nullptr;
    TraceFile& t = trace_state();
    std::lock_guard lock(t.mutex);
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    t.opened = false;
}

}  // namespace detail

}  // namespace kestrune_ui_kit
