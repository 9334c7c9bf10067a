/*
 * Checks the trace of a start-up hand-off: how rectangles, paint records and steps are put into
 * text, and which lines reach the file named by KESTRUNE_HANDOFF_TRACE. The file tests set the
 * variable first, then attach the trace to an application's context, step frames and read the file
 * back. The sink, the clock and the origin are shared by the process, so the variable has to be
 * set before anything uses the trace.
 */
#include "kestrune_ui_kit/startup/handoff_trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <regex>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(KitHandoffTraceText, RectsAndPaints) {
    // The corner is rounded to whole numbers and the size keeps one decimal: 10.4 becomes 10, -3.6
    // becomes -4, and 1180.25, exactly half-way, becomes 1180.2.
    EXPECT_EQ(handoff_rect_text(std::nullopt), "none");
    EXPECT_EQ(handoff_rect_text(ui_toolkit::Rect::from_min_size({10.4f, -3.6f}, {1180.25f, 760})),
              "10,-4 1180.2x760.0");
    EXPECT_EQ(handoff_paint_text(std::nullopt), "painted=none");
    // A record holds the count, the surface size, the window size and the time. Sizes match when
    // they differ by at most one pixel: 1919 matches 1920, but 1082 does not match 1080, nor 802
    // match 800. The time is cut, not rounded, so 812.9 is written as 812ms.
    const std::pair<PresentRecord, std::string> paints[] = {
        {{2, 1920, 1080, 1919, 1080, 812.9}, "painted#2 surface=1920x1080 window=1919x1080 match=true at=812ms"},
        {{3, 1920, 1080, 1920, 1082, 5}, "painted#3 surface=1920x1080 window=1920x1082 match=false at=5ms"},
        {{4, 800, 600, 802, 600, 5}, "painted#4 surface=800x600 window=802x600 match=false at=5ms"},
    };
    for (const auto& [record, text] : paints)
        EXPECT_EQ(handoff_paint_text(record), text);
}

// The trace is the process's: each test starts with it as a new process has
// it and leaves it so, whether its program runs it alone or with the others.
class KitHandoffTrace : public ::testing::Test {
protected:
    void SetUp() override { reset_handoff_trace(); }
    void TearDown() override { reset_handoff_trace(); }

    // Starts out unset whatever the environment holds, so a test is traced only if it sets the
    // variable itself. GoogleTest builds the fixture before SetUp and destroys it after TearDown,
    // so the variable is under control during both resets.
    const test_support::ScopedEnv trace_variable{"KESTRUNE_HANDOFF_TRACE", std::nullopt};
};

TEST_F(KitHandoffTrace, AttachOnceThenPassLines) {
    test_support::TempDir folder{"handoff-trace"};
    const auto file = folder / "trace.txt";
    trace_variable.set(file.string());
    ASSERT_TRUE(handoff_trace_enabled()) << "the sink was opened before this test set the variable";

    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    handoff_trace_attach(app.context());
    // Called twice on purpose: the second call for the same context must not add another attach
    // line.
    handoff_trace_attach(app.context());
    app.open_window({.title = "trace", .size = {320, 200}}, [](ui_toolkit::Ui&) {});
    app.step(true);
    app.step(true);

    const auto text = test_support::read_file(file);
    // The milliseconds are padded to six places, as in "[    42ms]", which allows up to five
    // blanks before the digits. The line must carry this process's own id.
    const std::regex attach(R"(\[ {0,5}\d{1,6}ms\] attach unix_ms=\d+ exe=\S+ pid=)" + std::to_string(getpid()) + "\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, attach)) << text;
    EXPECT_EQ(match.position(0), 0);
    // The attach line starts the file, so its length is the place from which to look for a second
    // one.
    EXPECT_EQ(text.find("attach", match.length(0)), std::string::npos) << "one attach line";
    EXPECT_NE(text.find("] begin pass#1 inner="), std::string::npos) << text;
    EXPECT_NE(text.find("] end   pass#1 ui="), std::string::npos) << text;
    EXPECT_NE(text.find("outer="), std::string::npos);
    EXPECT_NE(text.find(" ppp="), std::string::npos);
}

std::atomic<std::uint64_t> fake_trace_now{0};
// Gives the trace a time that the test sets by hand, so the limit of 4000 ms is tested to the
// millisecond and without waiting.
std::uint64_t fake_trace_clock() {
    return fake_trace_now.load();
}

TEST_F(KitHandoffTrace, PassLinesOnlyInTheFirst3999MsAfterTheOrigin) {
    test_support::TempDir folder{"handoff-cutoff"};
    const auto file = folder / "trace.txt";
    trace_variable.set(file.string());
    set_handoff_trace_clock(fake_trace_clock);
    // A line may be written before the attach, but the attach at 100 ms sets the origin for pass
    // lines. Counted from 42 instead, the step at 4099 ms would be 4057 ms in and already silent.
    fake_trace_now = 42;
    handoff_trace("first");
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    fake_trace_now = 100;
    handoff_trace_attach(app.context());
    app.open_window({.title = "trace", .size = {320, 200}}, [](ui_toolkit::Ui&) {});

    fake_trace_now = 100 + 3'999;
    app.step(true);
    const auto within = test_support::read_file(file);
    // Stamps show the clock itself, not the time since the origin: 42 and 100 here, and 4099 for a
    // pass that is 3999 ms after the attach.
    EXPECT_EQ(within.rfind("[    42ms] first\n", 0), 0u) << within;
    EXPECT_NE(within.find("[   100ms] attach unix_ms="), std::string::npos) << within;
    EXPECT_NE(within.find("[  4099ms] begin pass#1 inner="), std::string::npos) << within;
    // The covers other tests of this program presented count too.
    EXPECT_NE(within.find(" last " + handoff_paint_text(present_record()) + "\n"), std::string::npos) << within;
    EXPECT_NE(within.find("[  4099ms] end   pass#1 ui=0ms\n"), std::string::npos) << within;

    // 4100 - 100 = 4000 is the first time outside the span, so two more steps must leave the file
    // exactly as it was.
    fake_trace_now = 100 + 4'000;
    app.step(true);
    app.step(true);
    EXPECT_EQ(test_support::read_file(file), within) << "no pass lines from 4000 ms on";

    // The hand-off from the splash sets the origin again.
    fake_trace_now = 9'000;
    handoff_trace_mark_origin();
    // 8900 ms after the attach this step would write nothing; with 9000 as the new origin its pass
    // is at 0 ms and is written again. The pass number is left open.
    app.step(true);
    const auto again = test_support::read_file(file);
    EXPECT_NE(again.find("[  9000ms] begin pass#"), std::string::npos) << again;
}

TEST_F(KitHandoffTrace, HandoffLineFormat) {
    handoff::HandoffStep step{.frame = 3,
                              .elapsed_ms = 120,
                              .reached = true,
                              .settled = 2,
                              .probed = true,
                              .last_paint = PresentRecord{5, 1920, 1080, 1919, 1080, 812},
                              .ready = true};
    EXPECT_EQ(handoff::handoff_line(step),
              "handoff frame=3 elapsed=120ms reached=true settled=2 probed=true painted#5 surface=1920x1080 "
              "window=1919x1080 match=true at=812ms -> ready=true");
    // The rest of the step stays as it is, so the second line may differ only in these three
    // places. Without a paint record the sizes and the time give way to "painted=none".
    step.last_paint.reset();
    step.ready = false;
    step.reached = false;
    EXPECT_EQ(handoff::handoff_line(step),
              "handoff frame=3 elapsed=120ms reached=false settled=2 probed=true painted=none -> ready=false");
}

TEST_F(KitHandoffTrace, UnsetWritesNothing) {
    EXPECT_FALSE(handoff_trace_enabled());
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created);
    handoff_trace_attach((*created)->context());
    // With tracing off, attaching and writing must still be calls that simply return, so callers
    // need not ask first.
    handoff_trace("nothing");
}

}  // namespace
}  // namespace kestrune_ui_kit
