// The end of the frame: the status message's toast and the debounced save
// of the workspace layout, with failed saves retried.
#include "vorlinth_desktop/workspace/layout_save.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/frame/end_of_frame.hpp"

namespace vorlinth_desktop {
namespace {

// Checks when a changed layout is written, first on LayoutSaveSchedule alone and then through
// whole frames of the app. The schedule gets made-up times and a save callback, so no real time
// has to pass; step() returns the seconds left while a write is waiting and nothing when none is.
// The EndOfFrame tests look at the results instead: the toasts and the ui.json file. This helper
// makes snapshots that differ in one number, which is enough to count as a change.
LayoutSnapshot layout_with_ratio(double ratio) {
    LayoutSnapshot snapshot;
    snapshot.terminal_layouts.current.x = static_cast<float>(ratio);
    return snapshot;
}

TEST(LayoutSave, ATwoSecondDragIsWrittenOnce035SecondsAfterItStops) {
    LayoutSaveSchedule schedule;
    std::vector<double> writes;
    double now = 0;
    auto save = [&] {
        writes.push_back(now);
        return true;
    };
    EXPECT_FALSE(schedule.step(layout_with_ratio(0.5), now, save)) << "the layout as read is not written back";
    const double frame = 1.0 / 60;
    double ratio = 0.5;
    // The ratio changes on every frame, so each step starts the delay again and nothing may be
    // written during the drag.
    for (; now < 2.0; now += frame) {
        ratio += 0.001;
        schedule.step(layout_with_ratio(ratio), now, save);
    }
    // The loop has already moved the time on once after the last change, so that change happened
    // one frame earlier.
    const double stopped = now - frame;
    for (; now < 4.0; now += frame)
        schedule.step(layout_with_ratio(ratio), now, save);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_GE(writes[0], stopped + kLayoutSaveDelaySeconds - 1e-9);
    // The schedule acts only when stepped, so the write may come up to one frame late; 1e-9
    // absorbs rounding in the summed times.
    EXPECT_LT(writes[0], stopped + kLayoutSaveDelaySeconds + frame + 1e-9);
    EXPECT_FALSE(schedule.pending());
}

TEST(LayoutSave, AFailedWriteStaysPendingAndIsTriedAgainUntilItWorks) {
    LayoutSaveSchedule schedule;
    int attempts = 0;
    bool disk_ok = false;
    auto save = [&] {
        ++attempts;
        return disk_ok;
    };
    schedule.step(layout_with_ratio(0.5), 0, save);
    // The change at 1.0 is due 0.35 seconds later, at 1.35. The step at 1.4 is past that, so it
    // makes the first attempt, fails, and counts the retry wait from 1.4.
    EXPECT_NEAR(schedule.step(layout_with_ratio(0.6), 1.0, save).value_or(0), kLayoutSaveDelaySeconds, 1e-9);
    EXPECT_NEAR(schedule.step(layout_with_ratio(0.6), 1.4, save).value_or(0), kLayoutSaveRetrySeconds, 1e-9);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(schedule.pending()) << "the layout did not change, but it still waits to be written";
    EXPECT_TRUE(schedule.step(layout_with_ratio(0.6), 2.0, save));
    EXPECT_EQ(attempts, 1) << "no retry before its time";
    schedule.step(layout_with_ratio(0.6), 3.4, save);
    EXPECT_EQ(attempts, 2);
    disk_ok = true;
    schedule.step(layout_with_ratio(0.6), 5.4, save);
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(schedule.pending());
    EXPECT_FALSE(schedule.step(layout_with_ratio(0.6), 9.0, save));
    EXPECT_EQ(attempts, 3);
}

// The app holds one pending status message, so each call replaces the last; the frame turns it
// into a toast and clears it. The flag goes with the message: false gives Success.
TEST(EndOfFrame, ThreeStatusMessagesInOneFrameShowAsOneToastTheLast) {
    testing::FrameWindow w;
    const std::size_t before = w.app->toasts().items().size();
    w.app->set_status("first", true);
    w.app->set_status("second", true);
    w.app->set_status("third", false);
    w.frame();
    ASSERT_EQ(w.app->toasts().items().size(), before + 1);
    const auto& toast = w.app->toasts().items().back();
    EXPECT_EQ(toast.message, "third");
    EXPECT_EQ(toast.level, kestrune_ui_kit::ToastLevel::Success);
    EXPECT_FALSE(w.app->status_message);
}

TEST(EndOfFrame, AnUnwritableUiJsonIsReportedOnceAndWrittenOnceTheFolderWorks) {
    testing::FrameWindow w;
    // A folder that is a file: every write of "ui.json" fails.
    const std::filesystem::path blocked = w.prefs.path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    ::setenv("VORLINTH_CONFIG_DIR", blocked.c_str(), 1);
    w.app->kept.terminal_layouts.current.x = 0.7f;
    // Forty frames of 0.25 come to 10 seconds, enough for several failed attempts, so a count of
    // one shows that retries are not reported again.
    for (int i = 0; i < 40; ++i)
        w.frame(0.25);
    EXPECT_EQ(w.toasts_saying("설정을 저장하지 못했습니다"), 1);

    const std::filesystem::path folder = w.prefs.path() / "later";
    std::filesystem::create_directories(folder);
    ::setenv("VORLINTH_CONFIG_DIR", folder.c_str(), 1);
    // Twelve frames give 3 seconds, which covers one retry wait; the loop ends as soon as the file
    // appears.
    for (int i = 0; i < 12 && !std::filesystem::exists(folder / "ui.json"); ++i)
        w.frame(0.25);
    EXPECT_TRUE(std::filesystem::exists(folder / "ui.json")) << "the pending save was tried again";
    EXPECT_FALSE(w.app->layout_save.pending());
    ::setenv("VORLINTH_CONFIG_DIR", w.prefs.path().c_str(), 1);
}

}  // namespace
}  // namespace vorlinth_desktop
