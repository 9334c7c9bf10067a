// The frame report: the slowest frames kept in order whatever order they
// came in, and its text read back as the scenario tests read it.
#include "vorlinth_desktop/start/frame_report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace frame_report_test {

using namespace std::chrono_literals;

TimedFrame timed(std::uint64_t frame, std::chrono::steady_clock::duration took, std::string showing = "hosts_page",
                 std::chrono::steady_clock::duration painted = {}) {
    return {.frame = frame, .took = took, .painted = painted, .presented = false, .showing = std::move(showing), .ended = {}};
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
    report.took(timed(12, 41700us, "terminal_view settings modal", 30200us));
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
    EXPECT_EQ(frames[0].frame, 12u);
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

}  // namespace frame_report_test
}  // namespace vorlinth_desktop
