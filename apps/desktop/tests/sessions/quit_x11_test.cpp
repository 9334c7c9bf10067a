// Ctrl+Q on a real X server with a local shell running: the program asks
// as closing the shell's tab would, Escape keeps it, the red "끝내기" ends
// it.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"

namespace vorlinth_desktop {
namespace {

TEST(QuitOnX11, CtrlQWithALiveShellAsksFirst) {
    testing::DesktopOnXRun run;
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "local-term"}, {"SHELL", "/bin/sh"}, {"HOME", run.home.path().string()}}));
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return shot.pixel(200, 300).r < 60; }))
        << "the shell's terminal shows\n"
        << run.log();
    ASSERT_FALSE(testing::red_button(run.shot()).found());

    ASSERT_TRUE(x.key('q', true));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return testing::red_button(shot).found(); }))
        << "the question shows\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-quit-asks");
    EXPECT_TRUE(run.child->running());

    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !testing::red_button(shot).found(); }));
    EXPECT_TRUE(run.child->running()) << "Escape keeps the program and its shell";

    ASSERT_TRUE(x.key('q', true));
    testing::RedButton quit;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        quit = testing::red_button(shot);
        return quit.found();
    }));
    EXPECT_TRUE(x.click_until(quit.cx(), quit.cy(), [&] { return !run.child->running(); }))
        << "the red button ends the program\n"
        << run.log();
}

}  // namespace
}  // namespace vorlinth_desktop
