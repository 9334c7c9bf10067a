#include "vorlinth_desktop/start/handoff_settle.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::PresentRecord;

PresentRecord presented(std::uint64_t count, int surface, int window) {
    return {count, surface, surface, window, window, 0};
}

TEST(DesktopHandoffSettle, PresentedFramesOfTheNewSizeSettleAfterTwo) {
    HandoffSettle settle(0, presented(7, 560, 560));
    // Not there yet: presented frames of the old size count for nothing.
    EXPECT_FALSE(settle.update(false, 0.01, presented(8, 560, 1180)));
    // Reached; the frame presented now was drawn before: not stable yet.
    EXPECT_FALSE(settle.update(true, 0.02, presented(9, 560, 1180)));
    // A frame of the new size (a pixel of rounding allowed).
    EXPECT_FALSE(settle.update(true, 0.03, presented(10, 1181, 1180)));
    // No new presentation: nothing counts.
    EXPECT_FALSE(settle.update(true, 0.04, presented(10, 1181, 1180)));
    EXPECT_TRUE(settle.update(true, 0.05, presented(11, 1180, 1180)));
    EXPECT_EQ(settle.stable_frames(), 2u);
}

TEST(DesktopHandoffSettle, AFrameOfTheWrongSizeStartsTheCountAgain) {
    HandoffSettle settle(0, std::nullopt);
    EXPECT_FALSE(settle.update(true, 0.01, presented(1, 900, 900)));
    EXPECT_FALSE(settle.update(true, 0.02, presented(2, 900, 900)));
    EXPECT_FALSE(settle.update(true, 0.03, presented(3, 560, 900)));
    EXPECT_EQ(settle.stable_frames(), 0u);
    EXPECT_FALSE(settle.update(true, 0.04, presented(4, 900, 900)));
    EXPECT_TRUE(settle.update(true, 0.05, presented(5, 900, 900)));
}

TEST(DesktopHandoffSettle, WithoutPresentationsFramesAndTimeDecide) {
    struct Step {
        bool reached;
        double now;
        bool ready;
    };
    // Four frames, three of them at the target, and 150 ms.
    const Step steps[] = {
        {false, 0.00, false}, {true, 0.05, false}, {true, 0.10, false}, {true, 0.149, false}, {true, 0.150, true}};
    HandoffSettle settle(0, std::nullopt);
    for (const Step& s : steps)
        EXPECT_EQ(settle.update(s.reached, s.now, std::nullopt), s.ready) << s.now;

    // Leaving the target starts the reached frames again.
    HandoffSettle again(0, std::nullopt);
    const Step bounce[] = {{true, 0.2, false}, {true, 0.3, false}, {false, 0.4, false},
                           {true, 0.5, false}, {true, 0.6, false}, {true, 0.7, true}};
    for (const Step& s : bounce)
        EXPECT_EQ(again.update(s.reached, s.now, std::nullopt), s.ready) << s.now;
}

TEST(DesktopHandoffSettle, NeverWaitsMuchLongerThanASecond) {
    HandoffSettle settle(10, presented(1, 560, 560));
    EXPECT_FALSE(settle.update(false, 10.2, presented(2, 560, 1180)));
    EXPECT_FALSE(settle.update(false, 11.0, presented(3, 560, 1180)));  // a second, but two frames
    EXPECT_TRUE(settle.update(false, 11.01, presented(4, 560, 1180)));
}

}  // namespace
}  // namespace vorlinth_desktop
