/*
 * Checks the easing curve, the reduced-motion switch, the two ways a widget gets its animation
 * progress, and the geometry of a list row's expander. Reduced motion has two sources here, the
 * process-wide reduced_motion() and the flag on a toolkit context, and either one is enough to
 * stop movement. The drawing tests use a Harness whose frame() moves the clock on by 1/60 s before
 * the callback reads it, so expected times include that step.
 */
#include "kestrune_ui_kit/widgets/motion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/lists/table_view.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The curve is 1 - (1 - x)^3, so 0.25 gives 1 - 0.421875 = 0.578125. Unclamped, 2 would give 2 and
// -1 would give -7.
TEST(Motion, EaseOutCubicClampsFirst) {
    const std::pair<float, float> cases[] = {{0, 0}, {0.5f, 0.875f}, {1, 1}, {-1, 0}, {2, 1}, {0.25f, 0.578125f}};
    for (auto [x, y] : cases)
        EXPECT_FLOAT_EQ(motion::ease_out_cubic(x), y) << x;
}

TEST(Motion, TheVariableOverridesTheSystemBothWays) {
    struct Case {
        const char* variable;
        bool system;
        bool reduced;
    };
    const Case cases[] = {
        {" 1 ", false, true},  {"\t0\n", true, false},     {"\u30001\u00a0", false, true}, {"yes", true, true},
        {"yes", false, false}, {"2", true, true},          {"01", false, false},           {"1 1", true, true},
        {"", false, false},    {"\xff\x31", false, false},  // not UTF-8
        {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reduced_motion_from(c.variable, c.system), c.reduced) << (c.variable ? c.variable : "(unset)");
}

TEST(Motion, DurationsAndTheStylesAnimationTime) {
    EXPECT_FLOAT_EQ(motion::seconds_of(MotionSpeed::Fast), 0.09f);
    EXPECT_FLOAT_EQ(motion::seconds_of(MotionSpeed::Normal), 0.15f);
    EXPECT_FLOAT_EQ(motion::seconds_of(MotionSpeed::Slow), 0.25f);
    EXPECT_EQ(motion::duration(MotionSpeed::Slow), reduced_motion() ? 0.0f : 0.25f);
    ui_toolkit::Context ctx;
    ui_toolkit::Style style;
    motion::apply_to_style(ctx, style);
    EXPECT_FLOAT_EQ(style.animation_time, reduced_motion() ? 0.0f : 0.09f);
    // The context's flag alone brings the time to 0, whatever the process setting is.
    ctx.set_reduced_motion(true);
    motion::apply_to_style(ctx, style);
    EXPECT_EQ(style.animation_time, 0.0f);
}

TEST(Motion, AnimateBoolEasesOrJumpsOnTheChangeFrame) {
    if (reduced_motion()) GTEST_SKIP() << "KESTRUNE_REDUCED_MOTION is set for this process";
    const Id id = Id::from("knob");
    for (bool reduced : {false, true}) {
        ui_toolkit::testing::Harness h;
        h.ctx.set_reduced_motion(reduced);
        bool target = false;
        float value = -1;
        auto frame = [&] {
            return h.frame([&](Ui& ui) { value = motion::animate_bool(ui, id, target, MotionSpeed::Normal); });
        };
        // This frame settles the toolkit's state at false, so that the flip below counts as a
        // change.
        frame();
        EXPECT_EQ(value, 0.0f);
        target = true;
        auto out = frame();
        if (reduced) {
            EXPECT_EQ(value, 1.0f) << "reduced: the end at once";
            EXPECT_FALSE(out.repaint);
        } else {
            EXPECT_LT(value, 1.0f);
            EXPECT_TRUE(out.repaint) << "the toolkit repaints while it moves";
            frame();
            EXPECT_GT(value, 0.0f);
            EXPECT_LT(value, 1.0f);
            h.now += 0.15;
            frame();
            EXPECT_EQ(value, 1.0f);
        }
        // The toolkit's state followed the target: turning motion back on
        // does not replay the change.
        h.ctx.set_reduced_motion(false);
        frame();
        EXPECT_EQ(value, 1.0f);
    }
}

TEST(Motion, ProgressSinceRepaintsOnlyWhileRunning) {
    ui_toolkit::testing::Harness h;
    h.now = 10;
    struct Case {
        double start;
        float progress;
        bool repaint;
    };
    // The frame runs at 10 + 1/60.
    const double now = 10 + 1.0 / 60;
    // Half-way is 0.075 / 0.15 = 0.5, eased to 0.875. A start still ahead reads as 0 but asks for
    // a repaint, so the beginning is not missed.
    const Case cases[] = {
        {now + 5, 0, true},                                 // not begun yet
        {now - 1, 1, false},                                // long over
        {now - 0.075, motion::ease_out_cubic(0.5f), true},  // half-way through Normal
    };
    for (const Case& c : cases) {
        // Each frame moves the clock, so it is set back to keep `now` true for every case.
        h.now = 10;
        float p = -1;
        auto out = h.frame([&](Ui& ui) { p = motion::progress_since(ui, c.start, MotionSpeed::Normal); });
        EXPECT_NEAR(p, c.progress, 1e-5) << c.start;
        EXPECT_EQ(out.repaint, c.repaint) << c.start;
    }
    h.ctx.set_reduced_motion(true);
    h.now = 10;
    float p = -1;
    auto out = h.frame([&](Ui& ui) { p = motion::progress_since(ui, now + 5, MotionSpeed::Slow); });
    EXPECT_EQ(p, 1.0f);
    EXPECT_FALSE(out.repaint);
}

TEST(Motion, ExpanderBoxFollowsDepthAndClampedIndent) {
    // The box is 12 wide, centred on the row's height (33) and at left + offset + depth * indent +
    // 8. The indent, the second argument, is held to 8..32 (40 at depth 2 adds 64), and NaN
    // becomes 14.
    const Rect row{{100, 20}, {500, 46}};
    EXPECT_EQ(view::expander_box(row, 14, 8, 0), (Rect{{110, 27}, {122, 39}}));
    EXPECT_EQ(view::expander_box(row, 40, 0, 2).center().x, 100 + 64 + 8);
    EXPECT_EQ(view::expander_box(row, 2, 0, 1).center().x, 100 + 8 + 8);
    EXPECT_EQ(view::expander_box(row, NAN, 0, 1).center().x, 100 + 14 + 8);
}

}  // namespace
}  // namespace kestrune_ui_kit
