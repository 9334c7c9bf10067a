#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The opt-in "[exit-trace]" lines of the shutdown (KESTRUNE_EXIT_TRACE or
// VORLINTH_EXIT_TRACE set to "1"), with milliseconds since one process-wide
// instant, for finding what makes a user's shutdown slow or stuck.
namespace vorlinth_desktop {

using ExitTraceClock = std::chrono::steady_clock;

// Starts the trace's clock now unless it started already; true when this
// call started it.
bool exit_trace_start();
// Writes "[exit-trace] +0ms close requested unix_ms=…" when the trace is
// on and this call started the clock (the close is the first thing traced).
void exit_trace_close_requested();

void exit_trace_mark(std::string_view name);

struct ExitTraceStep {
    std::string name;
    ExitTraceClock::time_point started;
};
ExitTraceStep exit_trace_step(std::string_view name);
void exit_trace_step_end(const ExitTraceStep& step);

// Where the lines go (standard error by default) and whether the trace is
// on (the environment's switch by default); for tests.
void set_exit_trace_sink(std::function<void(std::string_view line)> sink);
void set_exit_trace_enabled_for_test(std::optional<bool> on);
void reset_exit_trace_clock_for_test();

}  // namespace vorlinth_desktop
