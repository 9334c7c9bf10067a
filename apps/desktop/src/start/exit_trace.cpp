/*
 * Writes timed lines about the program's exit to a sink, or to stderr when none is set. Times
 * count from one shared clock, begun by exit_trace_start or by the first line that needs it. A
 * step carries its own name and start time from its opening to its end. One mutex guards the
 * shared state; it is not recursive, so the helpers that lock it must not be called with it held.
 */
#include "vorlinth_desktop/start/exit_trace.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "vorlinth_desktop_prefs/exit_trace.hpp"

namespace vorlinth_desktop {
namespace {

struct TraceState {
    std::mutex mutex;
    std::optional<ExitTraceClock::time_point> clock;
    std::optional<bool> enabled_override;
    std::function<void(std::string_view)> sink;
};

TraceState& state() {
    static TraceState instance;
    return instance;
}

bool enabled() {
    std::lock_guard lock(state().mutex);
    // The preference is read even when the override is set, because value_or gets its argument
    // already evaluated.
    return state().enabled_override.value_or(vorlinth_desktop_prefs::exit_trace_enabled());
}

ExitTraceClock::time_point clock_start() {
    std::lock_guard lock(state().mutex);
    if (!state().clock) state().clock = ExitTraceClock::now();
    return *state().clock;
}

std::uint64_t whole_ms(ExitTraceClock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::uint64_t elapsed_ms() {
    // If now() is read before an unstarted clock is set, the difference is slightly negative, and
    // whole_ms makes it 0.
    return whole_ms(ExitTraceClock::now() - clock_start());
}

void write(const std::string& line) {
    std::function<void(std::string_view)> sink;
    {
        std::lock_guard lock(state().mutex);
        // Copied so that the sink runs with the mutex free and may itself trace without a
        // deadlock.
        sink = state().sink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace

bool exit_trace_start() {
    std::lock_guard lock(state().mutex);
    if (state().clock) return false;
    state().clock = ExitTraceClock::now();
    return true;
}

void exit_trace_close_requested() {
    // The start comes first, so the clock runs even with tracing off. A repeated request writes
    // nothing.
    if (!exit_trace_start() || !enabled()) return;
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto unix_ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    write(fmt::format("[exit-trace] +0ms close requested unix_ms={}\n", unix_ms > 0 ? unix_ms : 0));
}

void exit_trace_mark(std::string_view name) {
    if (!enabled()) return;
    write(fmt::format("[exit-trace] +{}ms {}\n", elapsed_ms(), name));
}

ExitTraceStep exit_trace_step(std::string_view name) {
    ExitTraceStep step{std::string(name), ExitTraceClock::now()};
    if (enabled()) write(fmt::format("[exit-trace] +{}ms start {}\n", elapsed_ms(), name));
    return step;
}

// A step begun at +120 ms and ended at +150 ms is written with "+150ms" and "(30 ms)".
void exit_trace_step_end(const ExitTraceStep& step) {
    if (!enabled()) return;
    write(fmt::format("[exit-trace] +{}ms end {} ({} ms)\n", elapsed_ms(), step.name,
                      whole_ms(ExitTraceClock::now() - step.started)));
}

void set_exit_trace_sink(std::function<void(std::string_view line)> sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void set_exit_trace_enabled_for_test(std::optional<bool> on) {
    std::lock_guard lock(state().mutex);
    state().enabled_override = on;
}

void reset_exit_trace_clock_for_test() {
    std::lock_guard lock(state().mutex);
    state().clock.reset();
}

}  // namespace vorlinth_desktop
