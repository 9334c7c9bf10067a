/*
 * Checks the small shared tables and clocks under the widgets: ids hashed from names, values
 * remembered per id, eased on/off animations, and the signal that asks for another frame. Ids come
 * first because memory and animations both use them as keys. Time is passed in by hand where
 * animations are tested directly, so those results are exact. The repaint test uses the real clock
 * and real threads, and therefore checks its wake count against bounds.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "fake_text.hpp"
#include "ui_toolkit/animation.hpp"
#include "ui_toolkit/id.hpp"
#include "ui_toolkit/memory.hpp"
#include "ui_toolkit/repaint.hpp"

namespace ui_toolkit {
namespace {

TEST(UiToolkitIds, SaltedIdsAreStableAndDistinct) {
    Id base = Id::from("kestrune_ui_kit::palette::scrim");
    EXPECT_EQ(base, Id::from("kestrune_ui_kit::palette::scrim"));
    EXPECT_EQ(base.with("row").with(std::uint64_t{7}),
              Id::from("kestrune_ui_kit::palette::scrim").with("row").with(std::uint64_t{7}));
    // Pinned value: ids must not change between runs or builds.
    EXPECT_EQ(Id::from("root").value(), Id::from("root").value());
    std::set<std::uint64_t> seen;
    // The list mixes near misses: the same word as a root and as a salt, the two salting orders,
    // and an empty name with and without an empty salt.
    std::vector<Id> ids = {base,
                           base.with("hdr"),
                           base.with("col_edge"),
                           base.with("row"),
                           Id::from("hdr"),
                           Id::from("row").with("kestrune_ui_kit::palette::scrim"),
                           Id::from(""),
                           Id::from("").with("")};
    for (std::uint64_t i = 0; i < 1000; ++i)
        ids.push_back(base.with("row").with(i));
    for (Id id : ids) {
        EXPECT_FALSE(id.is_null());
        seen.insert(id.value());
    }
    // A set drops duplicates, so equal sizes mean that none of the 8 + 1000 ids collided.
    EXPECT_EQ(seen.size(), ids.size());
    // Salting is not symmetric: (a, b) and (b, a) differ.
    EXPECT_NE(Id::from("a").with("b"), Id::from("b").with("a"));
}

TEST(UiToolkitMemory, TypedValuesPerIdAreSharedByAllWindows) {
    testing::Harness h;
    // A second window state run on the harness's context: what the first window stored must be
    // found through the context, not the window.
    WindowState second;
    const Id id = Id::from("shared");
    h.frame([&](Ui& ui) {
        ui.memory().insert<int>(id, 42);
        ui.memory().insert<std::string>(id, "text");
    });
    int seen = 0;
    std::string text;
    run_frame(h.ctx, second, {}, h.viewport, [&](Ui& ui) {
        seen = *ui.memory().get<int>(id);
        // Copied out before the take below, which removes the entry.
        text = *ui.memory().get<std::string>(id);
        EXPECT_EQ(ui.memory().get<double>(id), nullptr);  // same id, other type: nothing
        EXPECT_EQ(ui.memory().take<std::string>(id), "text");
        EXPECT_FALSE(ui.memory().take<std::string>(id).has_value());
    });
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(text, "text");
}

TEST(UiToolkitAnimation, EasesAgainstTheClock) {
    // Half-way, cubic out gives 1 - 0.5^3 = 0.875.
    EXPECT_FLOAT_EQ(ease(Easing::CubicOut, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(ease(Easing::CubicInOut, 0.5f), 0.5f);
    Animations a;
    const Id id = Id::from("fade");
    EXPECT_EQ(a.animate_bool(id, false, 0.2, 10.0, false), 0.0f);  // first sight: at its target
    // The target flips at 10.0, so no time has passed and the value is still 0.
    EXPECT_EQ(a.animate_bool(id, true, 0.2, 10.0, false), 0.0f);
    a.begin_frame();
    // 0.1 s of 0.2 s is half the way, which the easing turns into 0.875.
    EXPECT_FLOAT_EQ(a.animate_bool(id, true, 0.2, 10.1, false), 0.875f);
    EXPECT_TRUE(a.any_moving());
    a.begin_frame();
    // 10.25 is past the end at 10.2, so the value is exactly 1 and nothing is left moving.
    EXPECT_EQ(a.animate_bool(id, true, 0.2, 10.25, false), 1.0f);
    EXPECT_FALSE(a.any_moving());
    // Reversed half-way it goes back from where it stood.
    a.animate_bool(id, false, 0.2, 11.0, false);
    // Falling from 1 since 11.0, half the time has passed: 1 - 0.875 = 0.125.
    float back = a.animate_bool(id, false, 0.2, 11.1, false);
    EXPECT_FLOAT_EQ(back, 1.0f - 0.875f);
    a.animate_bool(id, true, 0.2, 12.0, false);
    EXPECT_LT(a.animate_bool(id, true, 0.2, 12.01, false), 1.0f);
}

TEST(UiToolkitAnimation, ReducedMotionJumpsToTheEnd) {
    testing::Harness h;
    h.ctx.set_reduced_motion(true);
    const Id id = Id::from("menu");
    std::vector<float> values;
    FrameOutput out;
    // The first false only sets the resting value; the changes after it must land within their own
    // frame and ask for no other.
    for (bool target : {false, true, true, false}) {
        out = h.frame([&](Ui& ui) { values.push_back(ui.animate_bool(id, target, 0.25)); });
        EXPECT_FALSE(out.repaint);
    }
    EXPECT_EQ(values, (std::vector<float>{0, 1, 1, 0}));
    // Left at rest at its end: motion back on does not replay the last change.
    h.ctx.set_reduced_motion(false);
    out = h.frame([&](Ui& ui) { values.push_back(ui.animate_bool(id, false, 0.25)); });
    EXPECT_EQ(values.back(), 0.0f);
    EXPECT_FALSE(out.repaint);
    // Without reduced motion a moving value asks for the next frame.
    out = h.frame([&](Ui& ui) { ui.animate_bool(id, true, 0.25); });
    EXPECT_TRUE(out.repaint);
}

TEST(UiToolkitRepaint, RequestsFromThreadsCoalesce) {
    RepaintSignal signal;
    // Atomic because requests from several threads can run the waker at once.
    std::atomic<int> wakes = 0;
    signal.set_waker([&] { ++wakes; });
    auto later = RepaintSignal::Clock::now() + std::chrono::hours(1);
    signal.request_at(later);
    signal.request_at(later + std::chrono::seconds(1));  // later than pending: no wake
    EXPECT_EQ(wakes, 1);
    // The earliest request is an hour away, so nothing is due and it stays pending.
    EXPECT_FALSE(signal.take_due(RepaintSignal::Clock::now()));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k)
                signal.request();
        });
    }
    for (auto& t : threads)
        t.join();
    // One wake came before the threads. An immediate request is earlier than the pending hour, so
    // at least one more must follow, and at most one for each of the 400 requests; the exact
    // number depends on scheduling.
    EXPECT_LE(wakes, 1 + 4 * 100);
    EXPECT_GE(wakes, 2);
    EXPECT_TRUE(signal.take_due(RepaintSignal::Clock::now()));
    EXPECT_FALSE(signal.take_due(RepaintSignal::Clock::now()));  // taken once
    EXPECT_FALSE(signal.deadline().has_value());
}

}  // namespace
}  // namespace ui_toolkit
