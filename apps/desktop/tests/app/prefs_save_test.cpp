// The end of the frame: the status message's toast and the debounced save
// of the preferences, with failed saves retried.
#include "vorlinth_desktop/app/prefs_save.hpp"

#include <gtest/gtest.h>

#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/prefs_writer.hpp"
#include "vorlinth_desktop/frame/end_of_frame.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

// Saving is tested at three levels: the schedule alone with an invented clock, a whole window
// driven frame by frame, and the writer with its own thread. The schedule gets a snapshot and the
// time at each step, waits until the snapshot stops changing, then calls the save function, whose
// result decides whether the save stays pending. The writer takes numbered records and hands back
// outcomes to be collected later. Snapshots from this helper differ only in one layout ratio, so a
// changed ratio is the whole change.
vorlinth_desktop_prefs::UiPrefs layout_with_ratio(double ratio) {
    vorlinth_desktop_prefs::UiPrefs snapshot;
    snapshot.terminal_layouts.current.x = static_cast<float>(ratio);
    return snapshot;
}

TEST(PrefsSave, ATwoSecondDragIsWrittenOnce035SecondsAfterItStops) {
    PrefsSaveSchedule schedule;
    std::vector<double> writes;
    double now = 0;
    // Reads the clock by reference, so each entry is the time of the step that wrote.
    auto save = [&] {
        writes.push_back(now);
        return true;
    };
    EXPECT_FALSE(schedule.step(layout_with_ratio(0.5), now, save)) << "the layout as read is not written back";
    const double frame = 1.0 / 60;
    double ratio = 0.5;
    for (; now < 2.0; now += frame) {
        // The ratio changes every sixtieth of a second, far sooner than the delay runs out, so
        // each step puts the write off again.
        ratio += 0.001;
        schedule.step(layout_with_ratio(ratio), now, save);
    }
    // The loop moved the clock on once after the last change, so that step is taken back.
    const double stopped = now - frame;
    for (; now < 4.0; now += frame)
        schedule.step(layout_with_ratio(ratio), now, save);
    ASSERT_EQ(writes.size(), 1u);
    // The write belongs to the first frame at or after the end of the delay. With a delay of 0.35,
    // a last change at 1.98 is due at 2.33 and must be written before about 2.35. The 1e-9 absorbs
    // rounding in the summed frame times.
    EXPECT_GE(writes[0], stopped + kPrefsSaveDelaySeconds - 1e-9);
    EXPECT_LT(writes[0], stopped + kPrefsSaveDelaySeconds + frame + 1e-9);
    EXPECT_FALSE(schedule.pending());
}

TEST(PrefsSave, AFailedWriteStaysPendingAndIsTriedAgainUntilItWorks) {
    PrefsSaveSchedule schedule;
    int attempts = 0;
    bool disk_ok = false;
    auto save = [&] {
        ++attempts;
        return disk_ok;
    };
    // The first step only sets the layout to compare with, so it makes no attempt.
    schedule.step(layout_with_ratio(0.5), 0, save);
    // A step returns the seconds left until the schedule has something to do. An empty answer
    // becomes 0 here and fails the comparison.
    EXPECT_NEAR(schedule.step(layout_with_ratio(0.6), 1.0, save).value_or(0), kPrefsSaveDelaySeconds, 1e-9);
    // The change at 1.0 is due by 1.4, so this step tries, fails and returns the longer retry
    // wait.
    EXPECT_NEAR(schedule.step(layout_with_ratio(0.6), 1.4, save).value_or(0), kPrefsSaveRetrySeconds, 1e-9);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(schedule.pending()) << "the layout did not change, but it still waits to be written";
    EXPECT_TRUE(schedule.step(layout_with_ratio(0.6), 2.0, save));
    EXPECT_EQ(attempts, 1) << "no retry before its time";
    // The attempt failed at 1.4. At 2.0 it was too early to try again, and by 3.4 the wait is
    // over.
    schedule.step(layout_with_ratio(0.6), 3.4, save);
    EXPECT_EQ(attempts, 2);
    disk_ok = true;
    schedule.step(layout_with_ratio(0.6), 5.4, save);
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(schedule.pending());
    EXPECT_FALSE(schedule.step(layout_with_ratio(0.6), 9.0, save));
    EXPECT_EQ(attempts, 3);
}

TEST(PrefsSave, AChangeSavedAtOnceIsNotWrittenAgain) {
    PrefsSaveSchedule schedule;
    int writes = 0;
    auto save = [&] {
        ++writes;
        return true;
    };
    schedule.step(layout_with_ratio(0.5), 0, save);
    // Tells the schedule that this layout is already stored, so the steps below compare equal and
    // start no delay.
    schedule.written(layout_with_ratio(0.6));
    // Two seconds is well past the save delay, so a write wrongly left pending would show up.
    for (double now = 0; now < 2; now += 0.1)
        EXPECT_FALSE(schedule.step(layout_with_ratio(0.6), now, save));
    EXPECT_EQ(writes, 0);
}

// The theme and the window's size reach "ui.json" within a second of the
// change, without the program ending; frames that change nothing write
// nothing.
TEST(PrefsSave, TheThemeAndTheWindowSizeAreWrittenSoonAfterTheyChange) {
    testing::FrameWindow w;
    const auto file = w.prefs.path() / "ui.json";
    // Two seconds of frames let any save from the window's start finish. A late one would bring
    // the file back after its removal and look like a new write.
    for (int i = 0; i < 20; ++i)
        w.frame(0.1);
    std::filesystem::remove(file);
    for (int i = 0; i < 30; ++i)
        w.frame(0.1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing is written";

    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    // Ten frames of 0.1 seconds make the one-second limit. As the file was removed, its return is
    // the sign of a write.
    for (int i = 0; i < 10 && !std::filesystem::exists(file); ++i)
        w.frame(0.1);
    ASSERT_TRUE(std::filesystem::exists(file)) << "the theme waits for the exit";
    EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().theme, vorlinth_desktop_prefs::ThemeMode::Dark);

    std::filesystem::remove(file);
    // The window's edge dragged: the platform window takes the new size.
    const float zoom = w.context_zoom();
    // The platform window is sized in zoomed units while the preferences hold unzoomed ones: at a
    // zoom of 1.25 this asks for 1250 by 875, and 1000 by 700 must be stored.
    static_cast<QWindow*>(w.platform().native_window(w.window()))
        ->resize(static_cast<int>(1000 * zoom), static_cast<int>(700 * zoom));
    for (int i = 0; i < 10 && !std::filesystem::exists(file); ++i)
        w.frame(0.1);
    ASSERT_TRUE(std::filesystem::exists(file)) << "the window size waits for the exit";
    const auto window = vorlinth_desktop_prefs::load_ui_prefs().window;
    ASSERT_TRUE(window);
    EXPECT_EQ((*window)[0], 1000);
    EXPECT_EQ((*window)[1], 700);
}

TEST(EndOfFrame, ThreeStatusMessagesInOneFrameShowAsOneToastTheLast) {
    testing::FrameWindow w;
    // Toasts shown before this point are counted, so only this frame's additions are judged.
    const std::size_t before = w.app->toasts().items().size();
    w.app->set_status("first", true);
    w.app->set_status("second", true);
    w.app->set_status("third", false);
    // A status message becomes a toast only at the end of the frame, so each set_status before it
    // replaces the one before.
    w.frame();
    ASSERT_EQ(w.app->toasts().items().size(), before + 1);
    const auto& toast = w.app->toasts().items().back();
    EXPECT_EQ(toast.message, "third");
    EXPECT_EQ(toast.level, kestrune_ui_kit::ToastLevel::Success);
    EXPECT_FALSE(w.app->status_message);
}

TEST(EndOfFrame, AnUnwritableUiJsonIsReportedOnceAndWrittenOnceTheFolderWorks) {
    // In the frame, as the headless tests save, and by the writer thread, as
    // the program does: a failure that ends on the writer's thread is taken
    // in by a later frame.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "written by the writer thread" : "written in the frame");
        testing::FrameWindow w;
        if (background) w.app->write_in_background();
        // Waiting for the writer after each frame means a failure is ready for the next frame to
        // take in, so the number of frames needed does not depend on thread timing.
        const auto frame = [&] {
            w.frame(0.25);
            w.app->prefs_writer.wait();
        };
        // A folder that is a file: every write of "ui.json" fails.
        const std::filesystem::path blocked = w.prefs.path() / "blocked";
        // The temporary stream closes at the end of the statement, so the file is in place before
        // the preferences are pointed at it.
        std::ofstream(blocked) << "not a folder";
        w.prefs.point_at(blocked);
        w.app->workspace.settings.current.x = 0.7f;
        // Ten seconds of frames cover several failed attempts, which together may show only one
        // toast.
        for (int i = 0; i < 40; ++i)
            frame();
        EXPECT_EQ(w.toasts_saying("설정을 저장하지 못했습니다"), 1);

        const std::filesystem::path folder = w.prefs.path() / "later";
        std::filesystem::create_directories(folder);
        w.prefs.point_at(folder);
        // Three seconds is longer than one retry wait. The layout is not touched again, so only
        // the save still pending can create the file.
        for (int i = 0; i < 12 && !std::filesystem::exists(folder / "ui.json"); ++i)
            frame();
        EXPECT_TRUE(std::filesystem::exists(folder / "ui.json")) << "the pending save was tried again";
        EXPECT_FALSE(w.app->prefs_save.pending());
    }
}

TEST(PrefsWriter, TheFileHoldsTheLastRecordQueuedEvenWhenTheWriterEndsAtOnce) {
    // load_ui_prefs takes no path and reads from the folder set here, which must therefore outlive
    // the writer.
    testing::PrefsFolder prefs;
    const auto file = prefs.path() / "ui.json";
    {
        PrefsWriter writer;
        std::uint64_t last = 0;
        // Save numbers start at 1 and rise with each call. A record still waiting may be replaced
        // by the next, so five calls can give fewer than five outcomes.
        for (int i = 1; i <= 5; ++i)
            last = writer.queue(prefs_write(file, layout_with_ratio(0.1 * i)));
        EXPECT_EQ(last, 5u);
        writer.wait();
        const auto outcomes = writer.take_outcomes();
        ASSERT_FALSE(outcomes.empty());
        EXPECT_LE(outcomes.size(), 5u);
        EXPECT_EQ(outcomes.back().save, 5u) << "the last record is written, the ones it replaced are not";
        EXPECT_TRUE(outcomes.back().result);
        EXPECT_FLOAT_EQ(vorlinth_desktop_prefs::load_ui_prefs().terminal_layouts.current.x, 0.5f);
        // Queued and left at once, as the program's exit leaves it.
        writer.queue(prefs_write(file, layout_with_ratio(0.3)));
    }
    // The writer's destructor has run by now and must have finished the queued record first, or
    // 0.5 would still be read.
    EXPECT_FLOAT_EQ(vorlinth_desktop_prefs::load_ui_prefs().terminal_layouts.current.x, 0.3f);
    PrefsWriter nowhere;
    // A record without a path is still accepted and numbered, and its failure comes back as an
    // outcome like that of any other write.
    EXPECT_EQ(nowhere.queue(prefs_write(std::nullopt, layout_with_ratio(0.2))), 1u);
    nowhere.wait();
    const auto outcomes = nowhere.take_outcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_FALSE(outcomes[0].result);
    EXPECT_EQ(outcomes[0].result.error().kind(), vorlinth_desktop_prefs::PrefsError::Kind::PathUnavailable);
}

}  // namespace
}  // namespace vorlinth_desktop
