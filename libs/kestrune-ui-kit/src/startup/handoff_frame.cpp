#include "kestrune_ui_kit/startup/handoff_frame.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "handoff_trace_file.hpp"
#include "kestrune_ui_kit/startup/handoff_trace.hpp"
#include "kestrune_ui_kit/startup/splash.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"

namespace kestrune_ui_kit {
namespace {

// Written by the painter, read by the frame that follows: both on the GUI
// thread today, but a renderer on a thread of its own must not tear it.
struct HandoffPresentBoard {
    std::mutex mutex;
    std::optional<PresentRecord> last;
};

HandoffPresentBoard& handoff_present_board() {
    static HandoffPresentBoard instance;
    return instance;
}

int handoff_physical_pixels(float points, float pixels_per_point) {
    const float px = std::round(points * pixels_per_point);
    return std::isfinite(px) && px > 0 ? static_cast<int>(px) : 0;
}

struct HandoffTraceFileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// The trace's open file, closed when it is let go.
using HandoffTraceFileHandle = std::unique_ptr<std::FILE, HandoffTraceFileClose>;

// The trace's file and clock start, both taken on first use.
struct HandoffTraceState {
    std::mutex mutex;
    bool opened = false;
    HandoffTraceFileHandle file;
    std::chrono::steady_clock::time_point start{};
};

// Never destroyed: a thread's last line may come after the exit handlers.
HandoffTraceState& handoff_trace_state() {
    static auto* instance = new HandoffTraceState;
    return *instance;
}

// Under the state's lock. Opened once and kept for the process (lines of a
// slow start must not be lost to a close), or until a test forgets it.
std::FILE* open_handoff_trace_file(HandoffTraceState& t) {
    if (!t.opened) {
        t.opened = true;
        t.start = std::chrono::steady_clock::now();
        const char* path = std::getenv("KESTRUNE_HANDOFF_TRACE");
        if (path && *path) t.file.reset(std::fopen(path, "a"));
    }
    return t.file.get();
}

}  // namespace

void handoff_trace(std::string_view line) {
    const std::uint64_t ms = handoff_trace_elapsed_ms();
    HandoffTraceState& t = handoff_trace_state();
    std::lock_guard lock(t.mutex);
    std::FILE* file = open_handoff_trace_file(t);
    if (!file) return;
    fmt::print(file, "[{:>6}ms] {}\n", ms, line);
    std::fflush(file);
}

std::optional<PresentRecord> present_record() {
    std::lock_guard lock(handoff_present_board().mutex);
    return handoff_present_board().last;
}

void paint_handoff_frame(ui_toolkit::Ui& ui, bool dark) {
    paint_startup_frame(ui, splash_colors(dark).background);
    const ui_toolkit::Rect screen = ui.screen_rect();
    const double now_ms = ui.ctx().now() * 1000;
    // A new callback object each frame: the painter repaints it, so every
    // cover reaches the screen and is counted.
    auto probe = std::make_shared<const ui_toolkit::PaintCallback>([now_ms](const ui_toolkit::PaintCallbackInfo& info) {
        HandoffPresentBoard& board = handoff_present_board();
        std::lock_guard lock(board.mutex);
        PresentRecord next;
        next.count = board.last ? board.last->count + 1 : 1;
        next.surface_width = info.surface_width;
        next.surface_height = info.surface_height;
        next.window_width = handoff_physical_pixels(info.rect.width(), info.pixels_per_point);
        next.window_height = handoff_physical_pixels(info.rect.height(), info.pixels_per_point);
        next.time_ms = now_ms;
        board.last = next;
    });
    ui.painter().callback(screen, std::move(probe));
}

}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {

bool handoff_trace_enabled() {
    HandoffTraceState& t = handoff_trace_state();
    std::lock_guard lock(t.mutex);
    return open_handoff_trace_file(t) != nullptr;
}

namespace {
std::atomic<HandoffTraceClock> handoff_trace_test_clock{nullptr};
}  // namespace

void set_handoff_trace_clock(HandoffTraceClock clock) {
    handoff_trace_test_clock = clock;
}

std::uint64_t handoff_trace_elapsed_ms() {
    if (const HandoffTraceClock clock = handoff_trace_test_clock.load()) return clock();
    HandoffTraceState& t = handoff_trace_state();
    std::lock_guard lock(t.mutex);
    open_handoff_trace_file(t);
    const auto elapsed = std::chrono::steady_clock::now() - t.start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace detail {

void forget_handoff_trace_file() {
    handoff_trace_test_clock = nullptr;
    HandoffTraceState& t = handoff_trace_state();
    std::lock_guard lock(t.mutex);
    t.file.reset();
    t.opened = false;
}

}  // namespace detail

}  // namespace kestrune_ui_kit
