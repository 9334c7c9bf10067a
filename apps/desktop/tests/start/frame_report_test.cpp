// The frame report: the slowest frames kept in order whatever order they
// came in, and its text read back as the scenario tests read it.
#include "vorlinth_desktop/start/frame_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace frame_report_test {

using namespace std::chrono_literals;

TimedFrame timed(std::uint64_t frame, std::chrono::steady_clock::duration took, std::string showing = "hosts_page",
                 std::chrono::steady_clock::duration painted = {}, std::chrono::nanoseconds ran = {},
                 std::chrono::nanoseconds blocked = {}) {
    return {.frame = frame,
            .took = took,
            .painted = painted,
            .ran = ran,
            .blocked = blocked,
            .presented = false,
            .showing = std::move(showing),
            .ended = {}};
}

TEST(FrameReport, KeepsTheSlowestFramesSlowestFirstAndCountsAll) {
    FrameReport report(3);
    for (auto [frame, ms] : std::vector<std::pair<int, int>>{{1, 5}, {2, 40}, {3, 2}, {4, 40}, {5, 90}, {6, 1}, {7, 41}})
        report.took(timed(frame, std::chrono::milliseconds(ms)));
    ASSERT_EQ(report.slowest().size(), 3u);
    EXPECT_EQ(report.slowest()[0].frame, 5u);
    EXPECT_EQ(report.slowest()[1].frame, 7u);
    // Of two equally slow frames the first stays.
    EXPECT_EQ(report.slowest()[2].frame, 2u);
    EXPECT_EQ(report.frames(), 7u);
    EXPECT_EQ(report.total(), 219ms);
}

TEST(FrameReport, ItsTextReadsBackWithWhatEachFrameShowed) {
    FrameReport report;
    TimedFrame slow = timed(12, 41700us, "terminal_view settings modal", 30200us, 9800us, 400us);
    slow.ended = std::chrono::steady_clock::time_point(5021733ms);
    report.took(std::move(slow));
    report.took(timed(13, 2us, "splash app-made"));
    report.took(timed(14, 3ms, "hosts_page", 1ms));
    const std::string text = frame_report_text(report);
    EXPECT_TRUE(text.starts_with("frames 3 mean 14.9 ms painting 10.4 ms presents 0.0/s\n")) << text;

    test_support::TempDir dir("frame-report");
    test_support::write_file(dir / "frames.txt", text);
    const auto frames = testing::read_frame_report(dir / "frames.txt");
    ASSERT_EQ(frames.size(), 3u) << text;
    EXPECT_DOUBLE_EQ(frames[0].ms, 41.7);
    EXPECT_DOUBLE_EQ(frames[0].painting_ms, 30.2);
    EXPECT_DOUBLE_EQ(frames[0].ran_ms, 9.8);
    EXPECT_DOUBLE_EQ(frames[0].blocked_ms, 0.4);
    EXPECT_EQ(frames[0].frame, 12u);
    EXPECT_DOUBLE_EQ(frames[0].at_s, 5021.733) << "when it ended, on the clock another process reads alike";
    EXPECT_EQ(frames[0].showing, "terminal_view settings modal");
    EXPECT_FALSE(frames[0].starting());
    EXPECT_EQ(frames[1].showing, "hosts_page");
    EXPECT_TRUE(frames[2].starting());
    EXPECT_TRUE(testing::read_frame_report(dir / "none.txt").empty());
}

TEST(FrameReport, WhatShowedForAFewFastFramesIsReportedBesideTheSlowest) {
    FrameReport report(2);
    for (std::uint64_t frame = 1; frame <= 4; ++frame)
        report.took(timed(frame, std::chrono::milliseconds(100 + frame)));
    report.took(timed(5, 30ms, "hosts_page settings modal sync-job"));
    report.took(timed(6, 40ms, "hosts_page settings modal sync-job"));
    report.took(timed(7, 20ms, "hosts_page settings modal sync-job"));

    test_support::TempDir dir("frame-report");
    test_support::write_file(dir / "frames.txt", frame_report_text(report));
    const auto frames = testing::read_frame_report(dir / "frames.txt");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].frame, 4u);
    EXPECT_EQ(frames[1].frame, 3u);
    EXPECT_EQ(frames[2].frame, 6u) << "the slowest of the job's frames";
    EXPECT_EQ(frames[2].showing, "hosts_page settings modal sync-job");
}

// A frame's work that waits (here on a timer, as on the disk or a lock)
// is told apart from one that computes, whatever else the machine runs.
TEST(FrameReport, TheTimerTellsAFrameThatWaitsFromOneThatComputes) {
    FrameReport report;
    FrameTimer timer(report);
    const ui_toolkit::Application::PaintStats stats{};
    timer.begin(stats);
    std::this_thread::sleep_for(60ms);
    timer.worked(1, "waits");
    timer.begin(stats);
    // Until this thread has run 60 ms, however often it is made to wait.
    const auto start = FrameTimer::thread_times().ran;
    while (FrameTimer::thread_times().ran - start < 60ms) {
    }
    timer.worked(2, "computes");
    timer.finish();
    ASSERT_EQ(report.slowest().size(), 2u);
    const auto frame = [&](std::uint64_t n) {
        return *std::ranges::find(report.slowest(), n, &TimedFrame::frame);
    };
    EXPECT_GE(frame(1).blocked, 55ms);
    EXPECT_LT(frame(1).ran, 55ms);
    EXPECT_GE(frame(2).ran, 60ms);
    // Where the kernel says how long the thread waited for a processor, that
    // wait is not taken for blocking.
    if (std::filesystem::exists("/proc/thread-self/schedstat")) {
        EXPECT_LT(frame(2).blocked, 30ms);
    }
}

}  // namespace frame_report_test
}  // namespace vorlinth_desktop
