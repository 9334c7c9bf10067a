/*
 * Paints the hand-off cover in a headless window and checks the record kept of its presentation,
 * the count and the sizes, together with a pixel of what was presented.
 */
#include "kestrune_ui_kit/startup/handoff_frame.hpp"

#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(KitHandoffFrame, EachPresentedCoverIsCountedWithTheSizesItWasPaintedAt) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    // The record belongs to the process and may already hold covers from other tests, so the
    // counts below are relative to it. No record yet counts as 0.
    const std::uint64_t before = present_record() ? present_record()->count : 0;
    bool dark = true;
    const auto w = app.open_window({.title = "handoff", .size = {320, 200}},
                                   [&](ui_toolkit::Ui& ui) { paint_handoff_frame(ui, dark); });
    app.step(true);
    const auto first = present_record();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, before + 1);
    EXPECT_EQ(first->window_width, 320);
    EXPECT_EQ(first->window_height, 200);
    EXPECT_EQ(first->surface_width, 320);
    EXPECT_EQ(first->surface_height, 200);
    auto shot = app.presented(w);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(160, 100), ui_toolkit::Color::rgb(19, 16, 27));

    // An unchanged cover is still a new presentation.
    dark = false;
    app.step(true);
    app.step(true);
    // One step before the change and two after it make three, although the last two covers look
    // the same.
    EXPECT_EQ(present_record()->count, before + 3);
    shot = app.presented(w);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(160, 100), ui_toolkit::Color::rgb(255, 255, 255));
}

}  // namespace
}  // namespace kestrune_ui_kit
