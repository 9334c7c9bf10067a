/*
 * Drives the exit trace through its free functions and checks the lines it writes, with tracing on
 * and off. Clock, switch and sink are shared by the whole process, so each test first makes a
 * TraceCapture, which sets them up and collects the lines.
 */
#include "vorlinth_desktop/start/exit_trace.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

struct TraceCapture {
    std::vector<std::string> lines;
    explicit TraceCapture(bool on) {
        // Forgets a close from an earlier test; otherwise the first close request here would not
        // start the clock and would write no line.
        reset_exit_trace_clock_for_test();
        set_exit_trace_enabled_for_test(on);
        set_exit_trace_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~TraceCapture() {
        // The sink captured `this`, so it is removed before `lines` is destroyed.
        set_exit_trace_sink(nullptr);
        set_exit_trace_enabled_for_test(std::nullopt);
    }
};

TEST(DesktopExitTrace, LinesCarryTheTimeSinceTheCloseAndEachStepsLength) {
    TraceCapture trace(true);
    exit_trace_close_requested();
    const ExitTraceStep step = exit_trace_step("save prefs");
    exit_trace_step_end(step);
    exit_trace_mark("event loop returned");
    // Only the call that started the clock writes the close.
    exit_trace_close_requested();
    // Close, step start, step end and mark make four; the second close request adds none.
    ASSERT_EQ(trace.lines.size(), 4u);
    EXPECT_TRUE(
        std::regex_match(trace.lines[0], std::regex(R"(\[exit-trace\] \+0ms close requested unix_ms=\d{13}\n)")))
        << trace.lines[0];
    EXPECT_TRUE(std::regex_match(trace.lines[1], std::regex(R"(\[exit-trace\] \+\d+ms start save prefs\n)")));
    EXPECT_TRUE(std::regex_match(trace.lines[2], std::regex(R"(\[exit-trace\] \+\d+ms end save prefs \(\d+ ms\)\n)")));
    EXPECT_TRUE(std::regex_match(trace.lines[3], std::regex(R"(\[exit-trace\] \+\d+ms event loop returned\n)")));
}

TEST(DesktopExitTrace, OffWritesNothing) {
    TraceCapture trace(false);
    exit_trace_close_requested();
    exit_trace_step_end(exit_trace_step("save prefs"));
    exit_trace_mark("process exit");
    EXPECT_TRUE(trace.lines.empty());
}

}  // namespace
}  // namespace vorlinth_desktop
